/*
 * Builds and runs the part common to the search dialogs. The constructor makes no widgets: the
 * create steps do, and layOut and chainTabOrder use the results, so they must come after them.
 * execute shows the dialog and passes its result to FormCloseQuery, while showEvent leads to
 * FormActivate for the focus. Callers then read the choices through GetSearchOptions and the small
 * getters.
 */
#include "editor/SearchDialogBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

#include "ui/DialogParts.h"
#include "ui/Prompter.h"

namespace lorvane {

SearchDialogBase::SearchDialogBase(QWidget* parent, const QString& name, const QString& title)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(name);
    setWindowTitle(title);
}

void SearchDialogBase::createSearchText() {
    Label1 = new QLabel(QStringLiteral("&Search for:"), this);
    cbSearchText = createHistoryBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    // The buddy makes the label's Alt+S shortcut move the focus to the box.
    Label1->setBuddy(cbSearchText);
}

QVBoxLayout* SearchDialogBase::createOptions() {
    gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
    cbSearchCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitivity"), gbSearchOptions);
    cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbSearchOptions);
    cbSearchWholeWords->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    auto* options = new QVBoxLayout(gbSearchOptions);
    options->addWidget(cbSearchCaseSensitive);
    options->addWidget(cbSearchWholeWords);
    return options;
}

// The order of the captions fixes the meaning of the indexes: backward(), selectedScope() and
// entireOrigin() each test for 1, the second caption.
void SearchDialogBase::createChoicesAndButtons(const QString& scopeCaption,
                                               const QString& originCaption) {
    rgSearchDirection =
        new RadioGroup(QStringLiteral("Direction"), {"Forwar&d", "&Backward"}, this);
    scoperg = new RadioGroup(scopeCaption, {"&Global", "Selec&ted text"}, this);
    originrg = new RadioGroup(originCaption, {"&From cursor", "&Entire"}, this);
    originrg->setItemIndex(1);
    // Both groups lead to the same rule, so clicking "From cursor" while "Selected text" is chosen
    // puts the origin back to "Entire".
    connect(scoperg, &RadioGroup::clicked, this, [this] { scopergClick(); });
    connect(originrg, &RadioGroup::clicked, this, [this] { scopergClick(); });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well
}

void SearchDialogBase::layOut(QLayout* texts) {
    auto* grid = new QGridLayout(this);
    // The texts, like the buttons in the last row, span both columns; the groups between them take
    // one each.
    grid->addLayout(texts, 0, 0, 1, 2);
    grid->addWidget(gbSearchOptions, 1, 0);
    grid->addWidget(rgSearchDirection, 1, 1);
    grid->addWidget(scoperg, 2, 0);
    grid->addWidget(originrg, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Keeps the dialog at the size its contents ask for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

// Joins the lists and the shared widgets into one sequence and links each neighbouring pair: A, B,
// C gives A to B, then B to C. Both radio buttons of a group are listed, since the group itself is
// not a stop in this chain.
void SearchDialogBase::chainTabOrder(std::initializer_list<QWidget*> texts,
                                     std::initializer_list<QWidget*> options) {
    std::vector<QWidget*> order(texts);
    order.insert(order.end(), options);
    order.insert(order.end(),
                 {rgSearchDirection->button(0), rgSearchDirection->button(1), scoperg->button(0),
                  scoperg->button(1), originrg->button(0), originrg->button(1), btnOK, btnCancel});
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// FormCloseQuery runs after the showing has ended and for every result; being virtual, it lets a
// derived dialog keep further histories.
int SearchDialogBase::execute(Prompter& prompter) {
    int result = prompter.exec(this);
    FormCloseQuery(result);
    return result;
}

// Fills in only case, whole words and direction; the other options stay false. Scope and origin
// are not translated here, so a caller has to ask selectedScope() and entireOrigin().
SearchOptions SearchDialogBase::GetSearchOptions() const {
    SearchOptions o;
    o.matchCase = cbSearchCaseSensitive->isChecked();
    o.wholeWords = cbSearchWholeWords->isChecked();
    o.backwards = backward();
    return o;
}

// A search in the selection has no use for the cursor as its origin. Going back to "Global" leaves
// the origin at "Entire".
void SearchDialogBase::scopergClick() {
    if (selectedScope())
        originrg->setItemIndex(1);
}

void SearchDialogBase::FormActivate() {
    cbSearchText->setFocus();
}

// A cancelled dialog leaves the history as it was.
void SearchDialogBase::FormCloseQuery(int result) {
    if (result == QDialog::Accepted)
        rememberInHistory(cbSearchText);
}

// Runs at each showing, so a dialog that is reused starts with the focus in the search text again.
void SearchDialogBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

QString SearchDialogBase::searchText() const {
    return cbSearchText->currentText();
}
bool SearchDialogBase::backward() const {
    return rgSearchDirection->ItemIndex() == 1;
}
bool SearchDialogBase::selectedScope() const {
    return scoperg->ItemIndex() == 1;
}
bool SearchDialogBase::entireOrigin() const {
    return originrg->ItemIndex() == 1;
}
QStringList SearchDialogBase::searchHistory() const {
    return historyOf(cbSearchText);
}
void SearchDialogBase::setSearchHistory(const QStringList& history) {
    setHistory(cbSearchText, history);
}

}  // namespace lorvane
