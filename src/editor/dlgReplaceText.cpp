/*
 * Extends the widgets and behaviour of SearchDialogBase with a second text box and a prompt check
 * box. The constructor alternates the base's creation steps with its own widgets;
 * GetSearchOptions() then reads the widgets' state, and FormCloseQuery() records the second text.
 */
#include "editor/dlgReplaceText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/DialogParts.h"

namespace lorvane {

Trd1::Trd1(QWidget* parent)
    : SearchDialogBase(parent, QStringLiteral("rd1"), QStringLiteral("Replace Text")) {
    createSearchText();
    Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
    cbReplaceText = createHistoryBox(this);
    cbReplaceText->setObjectName(QStringLiteral("cbReplaceText"));
    Label2->setBuddy(cbReplaceText);

    // createOptions() returns the layout of the options, so the prompt box lands after whatever
    // the base has put there.
    QVBoxLayout* options = createOptions();
    cbPrompt = new QCheckBox(QStringLiteral("&Prompt before replace"), gbSearchOptions);
    cbPrompt->setChecked(true);
    cbPrompt->setFocusPolicy(Qt::ClickFocus);  // skipped by the Tab key
    options->addWidget(cbPrompt);

    createChoicesAndButtons(QStringLiteral("Sc&ope"), QStringLiteral("Or&igin"));

    // Layout and tab chain take the widgets' pointers as they are now, so both come after all the
    // creation steps.
    auto* texts = new QGridLayout;
    texts->addWidget(Label1, 0, 0);
    texts->addWidget(cbSearchText, 0, 1);
    texts->addWidget(Label2, 1, 0);
    texts->addWidget(cbReplaceText, 1, 1);
    texts->setColumnStretch(1, 1);
    layOut(texts);

    chainTabOrder({cbSearchText, cbReplaceText},
                  {cbSearchCaseSensitive, cbSearchWholeWords, cbPrompt});
}

SearchOptions Trd1::GetSearchOptions() const {
    SearchOptions o = SearchDialogBase::GetSearchOptions();
    o.allOccurrences = true;
    o.prompt = cbPrompt->isChecked();
    o.selectedOnly = selectedScope();
    o.entireScope = entireOrigin();
    return o;
}

void Trd1::FormActivate() {
    // The focus stays in whichever of the two text boxes had it.
    QWidget* f = focusWidget();
    // An editable combo box can leave the focus with its line edit, so both are compared for each
    // box. With no focus widget at all, f is null and the base decides.
    bool inTexts = f && (f == cbSearchText || f == cbReplaceText || f == cbSearchText->lineEdit() ||
                         f == cbReplaceText->lineEdit());
    if (!inTexts)
        SearchDialogBase::FormActivate();
}

void Trd1::FormCloseQuery(int result) {
    SearchDialogBase::FormCloseQuery(result);
    // Any other result leaves the replace history as it was.
    if (result == QDialog::Accepted)
        rememberInHistory(cbReplaceText);
}

QString Trd1::replaceText() const {
    return cbReplaceText->currentText();
}

}  // namespace lorvane
