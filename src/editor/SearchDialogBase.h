#pragma once
// What the "Search Text" and "Replace Text" dialogs share: the search text
// with its history, the options, the direction, the scope and origin that the
// find commands carry out around the search, and how a showing opens and
// closes.

#include <QDialog>
#include <initializer_list>

#include "editor/SearchOptions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;

namespace lorvane {

class Prompter;
class RadioGroup;

class SearchDialogBase : public QDialog {
    Q_OBJECT
  public:
    // Shown modally through the prompter; the histories follow the result.
    int execute(Prompter& prompter);

    virtual SearchOptions GetSearchOptions() const;
    void scopergClick();
    virtual void FormActivate();
    // The dialog closed with this result: OK puts the search text into the history.
    virtual void FormCloseQuery(int result);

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
    RadioGroup* scoperg = nullptr;
    RadioGroup* originrg = nullptr;

  protected:
    SearchDialogBase(QWidget* parent, const QString& name, const QString& title);

    // The steps that build the shared widgets. A dialog's constructor calls
    // them in this order and makes its own widgets between them, so that
    // every widget is made in the order of the layout and of the Tab key.
    void createSearchText();
    // Returns the layout of the options, for a dialog's own below them.
    QVBoxLayout* createOptions();
    void createChoicesAndButtons(const QString& scopeCaption, const QString& originCaption);
    // The dialog's texts on top, then options and direction, scope and
    // origin, and the buttons.
    void layOut(QLayout* texts);
    // The Tab key goes through the texts, then the options, then the rest.
    void chainTabOrder(std::initializer_list<QWidget*> texts,
                       std::initializer_list<QWidget*> options);

    void showEvent(QShowEvent* event) override;
};

}  // namespace lorvane
