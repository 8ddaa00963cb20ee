#include "editor/dlgSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/DialogParts.h"
#include "ui/Prompter.h"

namespace lorvane {

Tfd1::Tfd1(QWidget* parent) : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("fd1"));
    setWindowTitle(QStringLiteral("Search Text"));

    Label1 = new QLabel(QStringLiteral("&Search for:"), this);
    cbSearchText = createHistoryBox(this);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    Label1->setBuddy(cbSearchText);

    gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
    cbSearchCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitivity"), gbSearchOptions);
    cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbSearchOptions);
    cbSearchWholeWords->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    auto* options = new QVBoxLayout(gbSearchOptions);
    options->addWidget(cbSearchCaseSensitive);
    options->addWidget(cbSearchWholeWords);

    rgSearchDirection =
        new RadioGroup(QStringLiteral("Direction"), {"Forwar&d", "&Backward"}, this);
    scoperg = new RadioGroup(QStringLiteral("Scope"), {"&Global", "Selec&ted text"}, this);
    originrg = new RadioGroup(QStringLiteral("Origin"), {"&From cursor", "&Entire"}, this);
    originrg->setItemIndex(1);
    connect(scoperg, &RadioGroup::clicked, this, [this] { scopergClick(); });
    connect(originrg, &RadioGroup::clicked, this, [this] { scopergClick(); });

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc as well

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cbSearchText, 1);
    grid->addLayout(top, 0, 0, 1, 2);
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
                        cbSearchCaseSensitive,
                        cbSearchWholeWords,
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

int Tfd1::execute(Prompter& prompter) {
    int result = prompter.exec(this);
    FormCloseQuery(result);
    return result;
}

SearchOptions Tfd1::GetSearchOptions() const {
    SearchOptions o;
    o.matchCase = cbSearchCaseSensitive->isChecked();
    o.wholeWords = cbSearchWholeWords->isChecked();
    o.backwards = backward();
    return o;
}

void Tfd1::scopergClick() {
    if (selectedScope())
        originrg->setItemIndex(1);
}

void Tfd1::FormActivate() {
    cbSearchText->setFocus();
}

void Tfd1::FormCloseQuery(int result) {
    if (result == QDialog::Accepted)
        rememberInHistory(cbSearchText);
}

void Tfd1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

QString Tfd1::searchText() const {
    return cbSearchText->currentText();
}
bool Tfd1::backward() const {
    return rgSearchDirection->ItemIndex() == 1;
}
bool Tfd1::selectedScope() const {
    return scoperg->ItemIndex() == 1;
}
bool Tfd1::entireOrigin() const {
    return originrg->ItemIndex() == 1;
}
QStringList Tfd1::searchHistory() const {
    return historyOf(cbSearchText);
}
void Tfd1::setSearchHistory(const QStringList& history) {
    setHistory(cbSearchText, history);
}

}  // namespace lorvane
