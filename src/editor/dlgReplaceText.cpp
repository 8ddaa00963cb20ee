#include "editor/dlgReplaceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/Prompter.h"

namespace lorvane {

Trd1::Trd1(QWidget* parent) : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("rd1"));
    setWindowTitle(QStringLiteral("Replace Text"));

    Label1 = new QLabel(QStringLiteral("&Search for:"), this);
    cbSearchText = createHistoryBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    Label1->setBuddy(cbSearchText);
    Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
    cbReplaceText = createHistoryBox(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    Label2->setBuddy(cbReplaceText);

    gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
    cbSearchCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitivity"), gbSearchOptions);
    cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbSearchOptions);
    cbPrompt = new QCheckBox(QStringLiteral("&Prompt before replace"), gbSearchOptions);
    cbPrompt->setChecked(true);
    // Both skipped by the Tab key.
    cbSearchWholeWords->setFocusPolicy(Qt::ClickFocus);
    cbPrompt->setFocusPolicy(Qt::ClickFocus);
    auto* options = new QVBoxLayout(gbSearchOptions);
    options->addWidget(cbSearchCaseSensitive);
    options->addWidget(cbSearchWholeWords);
    options->addWidget(cbPrompt);

    rgSearchDirection =
        new RadioGroup(QStringLiteral("Direction"), {"Forwar&d", "&Backward"}, this);
    scoperg = new RadioGroup(QStringLiteral("Sc&ope"), {"&Global", "Selec&ted text"}, this);
    originrg = new RadioGroup(QStringLiteral("Or&igin"), {"&From cursor", "&Entire"}, this);
    originrg->setItemIndex(1);
    connect(scoperg, &RadioGroup::clicked, this, [this] { scopergClick(); });
    connect(originrg, &RadioGroup::clicked, this, [this] { scopergClick(); });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* texts = new QGridLayout;
    texts->addWidget(Label1, 0, 0);
    texts->addWidget(cbSearchText, 0, 1);
    texts->addWidget(Label2, 1, 0);
    texts->addWidget(cbReplaceText, 1, 1);
    texts->setColumnStretch(1, 1);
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
    grid->setSizeConstraint(QLayout::SetFixedSize);

    QWidget* order[] = {cbSearchText,
                        cbReplaceText,
                        cbSearchCaseSensitive,
                        cbSearchWholeWords,
                        cbPrompt,
                        rgSearchDirection->button(0),
                        rgSearchDirection->button(1),
                        scoperg->button(0),
                        scoperg->button(1),
                        originrg->button(0),
                        originrg->button(1),
                        btnOK,
                        btnCancel};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

int Trd1::execute(Prompter& prompter) {
    int result = prompter.exec(this);
    FormCloseQuery(result);
    return result;
}

SearchOptions Trd1::GetSearchOptions() const {
    SearchOptions o;
    o.allOccurrences = true;
    o.matchCase = cbSearchCaseSensitive->isChecked();
    o.wholeWords = cbSearchWholeWords->isChecked();
    o.backwards = backward();
    o.prompt = cbPrompt->isChecked();
    o.selectedOnly = selectedScope();
    o.entireScope = entireOrigin();
    return o;
}

void Trd1::scopergClick() {
    if (selectedScope())
        originrg->setItemIndex(1);
}

void Trd1::FormActivate() {
    // The focus stays in whichever of the two text boxes had it.
    QWidget* f = focusWidget();
    bool inTexts = f && (f == cbSearchText || f == cbReplaceText || f == cbSearchText->lineEdit() ||
                         f == cbReplaceText->lineEdit());
    if (!inTexts)
        cbSearchText->setFocus();
}

void Trd1::FormCloseQuery(int result) {
    if (result != QDialog::Accepted)
        return;
    rememberInHistory(cbSearchText);
    rememberInHistory(cbReplaceText);
}

void Trd1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

QString Trd1::searchText() const {
    return cbSearchText->currentText();
}
QString Trd1::replaceText() const {
    return cbReplaceText->currentText();
}
bool Trd1::backward() const {
    return rgSearchDirection->ItemIndex() == 1;
}
bool Trd1::selectedScope() const {
    return scoperg->ItemIndex() == 1;
}
bool Trd1::entireOrigin() const {
    return originrg->ItemIndex() == 1;
}
QStringList Trd1::searchHistory() const {
    return historyOf(cbSearchText);
}
void Trd1::setSearchHistory(const QStringList& history) {
    setHistory(cbSearchText, history);
}

}  // namespace lorvane
