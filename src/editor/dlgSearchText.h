#pragma once
// Tfd1, the "Search Text" dialog: the search text with its history, the
// options, the direction, and the scope and origin that the find commands
// carry out around the search.

#include <QDialog>

#include "editor/SearchOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace lorvane {

class Prompter;
class RadioGroup;

class Tfd1 : public QDialog {
    Q_OBJECT
  public:
    explicit Tfd1(QWidget* parent = nullptr);

    // Shown modally through the prompter; the history follows the result.
    int execute(Prompter& prompter);

    SearchOptions GetSearchOptions() const;
    void scopergClick();
    void FormActivate();
    // The dialog closed with this result: OK puts the search text into the history.
    void FormCloseQuery(int result);

    QString searchText() const;
    bool backward() const;
    bool selectedScope() const;
    bool entireOrigin() const;
    QStringList searchHistory() const;
    void setSearchHistory(const QStringList& history);

    // rgSearchDirection: "Forwar&d", "&Backward"; scoperg: "&Global",
    // "Selec&ted text"; originrg: "&From cursor", "&Entire".
    QLabel* Label1 = nullptr;
    QComboBox* cbSearchText = nullptr;
    RadioGroup* rgSearchDirection = nullptr;
    QGroupBox* gbSearchOptions = nullptr;
    QCheckBox* cbSearchCaseSensitive = nullptr;
    QCheckBox* cbSearchWholeWords = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    RadioGroup* originrg = nullptr;
    RadioGroup* scoperg = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace lorvane
