#pragma once
// Trd1, the "Replace Text" dialog: search and replace texts with their
// histories, the options, the direction, the scope and the origin.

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

class Trd1 : public QDialog {
    Q_OBJECT
  public:
    explicit Trd1(QWidget* parent = nullptr);

    // Shown modally through the prompter; the histories follow the result.
    int execute(Prompter& prompter);

    SearchOptions GetSearchOptions() const;
    void scopergClick();
    void FormActivate();
    // The dialog closed with this result: OK puts both texts into their histories.
    void FormCloseQuery(int result);

    QString searchText() const;
    QString replaceText() const;
    bool backward() const;
    bool selectedScope() const;
    bool entireOrigin() const;
    QStringList searchHistory() const;
    void setSearchHistory(const QStringList& history);

    QLabel* Label1 = nullptr;
    QComboBox* cbSearchText = nullptr;
    RadioGroup* rgSearchDirection = nullptr;
    QGroupBox* gbSearchOptions = nullptr;
    QCheckBox* cbSearchCaseSensitive = nullptr;
    QCheckBox* cbSearchWholeWords = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cbReplaceText = nullptr;
    QCheckBox* cbPrompt = nullptr;
    RadioGroup* scoperg = nullptr;
    RadioGroup* originrg = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace lorvane
