/*
 * Checks the search and replace dialogs without a user: their initial controls and tab order, the
 * options read from those controls, the link between scope and origin, the text histories and the
 * focus on activation. Most tests build a fresh dialog, set its widgets directly and read the
 * result back. The history tests go through execute() instead, with a scripted prompter whose
 * queued callbacks type into the dialog and return its result code. Those callbacks are queued
 * before the runs they answer and hold references to the dialog, so both must stay in scope
 * together.
 */
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "editor/dlgReplaceText.h"
#include "editor/dlgSearchText.h"
#include "support/ScriptedPrompter.h"
#include "ui/DialogParts.h"

namespace lorvane {
namespace {

QStringList items(const QComboBox* box) {
    return historyOf(box);
}

// The given widgets that the Tab key reaches, in the order it reaches them.
std::vector<QWidget*> tabOrder(QWidget* first, const std::vector<QWidget*>& widgets) {
    // The result follows the focus chain, not the order of the widgets passed in, so callers can
    // list them in any order. A widget missing from the list is dropped silently even if Tab
    // reaches it.
    std::vector<QWidget*> out;
    QWidget* w = first;
    do {
        // A widget with a focus proxy hands its focus on, so it is not counted as a stop of its
        // own.
        bool stop = (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
        if (stop && std::find(widgets.begin(), widgets.end(), w) != widgets.end())
            out.push_back(w);
        // The chain is a ring through the window's widgets, so the walk ends on returning to the
        // first one. Testing at the bottom of the loop lets the first widget be counted too.
        w = w->nextInFocusChain();
    } while (w != first);
    return out;
}

// The widgets go to tabOrder in reverse, so the expected order can only come from the dialog's
// focus chain. Each radio group is represented by its first button.
TEST(SearchDialog, ControlsAsDesigned) {
    Tfd1 d;
    EXPECT_EQ(d.windowTitle(), "Search Text");
    EXPECT_EQ(d.Label1->text(), "&Search for:");
    EXPECT_EQ(d.Label1->buddy(), d.cbSearchText);
    EXPECT_TRUE(d.cbSearchText->isEditable());
    EXPECT_EQ(d.cbSearchText->currentText(), "");
    EXPECT_EQ(d.cbSearchText->count(), 0);
    EXPECT_EQ(d.gbSearchOptions->title(), "Options");
    EXPECT_EQ(d.cbSearchCaseSensitive->text(), "&Case sensitivity");
    EXPECT_FALSE(d.cbSearchCaseSensitive->isChecked());
    EXPECT_EQ(d.cbSearchWholeWords->text(), "&Whole words only");
    EXPECT_FALSE(d.cbSearchWholeWords->isChecked());
    EXPECT_EQ(d.rgSearchDirection->title(), "Direction");
    EXPECT_EQ(d.rgSearchDirection->button(0)->text(), "Forwar&d");
    EXPECT_EQ(d.rgSearchDirection->button(1)->text(), "&Backward");
    EXPECT_EQ(d.rgSearchDirection->ItemIndex(), 0);
    EXPECT_EQ(d.scoperg->title(), "Scope");
    EXPECT_EQ(d.scoperg->button(0)->text(), "&Global");
    EXPECT_EQ(d.scoperg->button(1)->text(), "Selec&ted text");
    EXPECT_EQ(d.scoperg->ItemIndex(), 0);
    EXPECT_EQ(d.originrg->title(), "Origin");
    EXPECT_EQ(d.originrg->button(0)->text(), "&From cursor");
    EXPECT_EQ(d.originrg->button(1)->text(), "&Entire");
    EXPECT_EQ(d.originrg->ItemIndex(), 1);
    EXPECT_EQ(d.btnOK->text(), "OK");
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_EQ(d.btnCancel->text(), "Cancel");
    // "&Whole words only" is skipped by the Tab key.
    EXPECT_EQ(
        tabOrder(d.cbSearchText, {d.btnCancel, d.btnOK, d.originrg->button(0), d.scoperg->button(0),
                                  d.rgSearchDirection->button(0), d.cbSearchWholeWords,
                                  d.cbSearchCaseSensitive, d.cbSearchText}),
        (std::vector<QWidget*>{d.cbSearchText, d.cbSearchCaseSensitive,
                               d.rgSearchDirection->button(0), d.scoperg->button(0),
                               d.originrg->button(0), d.btnOK, d.btnCancel}));
}

// The tab order here leaves out both the whole words box and the prompt box, although both are
// passed to tabOrder.
TEST(ReplaceDialog, ControlsAsDesigned) {
    Trd1 d;
    EXPECT_EQ(d.windowTitle(), "Replace Text");
    EXPECT_EQ(d.Label1->text(), "&Search for:");
    EXPECT_EQ(d.Label2->text(), "&Replace with:");
    EXPECT_EQ(d.Label2->buddy(), d.cbReplaceText);
    EXPECT_TRUE(d.cbReplaceText->isEditable());
    EXPECT_EQ(d.cbPrompt->text(), "&Prompt before replace");
    EXPECT_TRUE(d.cbPrompt->isChecked());
    EXPECT_EQ(d.scoperg->title(), "Sc&ope");
    EXPECT_EQ(d.originrg->title(), "Or&igin");
    EXPECT_EQ(d.scoperg->ItemIndex(), 0);
    EXPECT_EQ(d.originrg->ItemIndex(), 1);
    EXPECT_EQ(d.rgSearchDirection->ItemIndex(), 0);
    EXPECT_TRUE(d.btnOK->isDefault());
    EXPECT_EQ(
        tabOrder(d.cbSearchText, {d.btnCancel, d.btnOK, d.originrg->button(0), d.scoperg->button(0),
                                  d.rgSearchDirection->button(0), d.cbPrompt, d.cbSearchWholeWords,
                                  d.cbSearchCaseSensitive, d.cbReplaceText, d.cbSearchText}),
        (std::vector<QWidget*>{d.cbSearchText, d.cbReplaceText, d.cbSearchCaseSensitive,
                               d.rgSearchDirection->button(0), d.scoperg->button(0),
                               d.originrg->button(0), d.btnOK, d.btnCancel}));
}

// One setting of the controls with the options expected from each dialog. The setter takes the
// five controls both dialogs have in common rather than a dialog, so one lambda serves both types.
struct OptionsCase {
    const char* name;
    std::function<void(QCheckBox*, QCheckBox*, RadioGroup*, RadioGroup*, RadioGroup*)> set;
    SearchOptions find;     // what the search dialog stands for
    SearchOptions replace;  // the same settings in the replace dialog (prompt cleared)
};

// Options not listed keep the value of a default SearchOptions, so comparing with the result also
// catches a flag that is set unexpectedly.
SearchOptions opts(std::initializer_list<bool SearchOptions::*> on) {
    SearchOptions o;
    for (auto m : on)
        o.*m = true;
    return o;
}

// The dialogs read equal settings differently. With the origin at Entire, the replace options hold
// entireScope and the search options do not; selectedOnly likewise appears only for replace, and
// allOccurrences is in every replace result. Moving the origin to index 0 is what drops
// entireScope in the backward case.
TEST(SearchDialogs, OptionsStandForTheControls) {
    using O = SearchOptions;
    const OptionsCase cases[] = {
        {"Defaults", [](auto...) {}, opts({}), opts({&O::allOccurrences, &O::entireScope})},
        {"CaseAndWords",
         [](QCheckBox* c, QCheckBox* w, auto...) {
             c->setChecked(true);
             w->setChecked(true);
         },
         opts({&O::matchCase, &O::wholeWords}),
         opts({&O::matchCase, &O::wholeWords, &O::allOccurrences, &O::entireScope})},
        {"BackwardFromCursor",
         [](QCheckBox*, QCheckBox*, RadioGroup* dir, RadioGroup*, RadioGroup* origin) {
             dir->setItemIndex(1);
             origin->setItemIndex(0);
         },
         opts({&O::backwards}), opts({&O::backwards, &O::allOccurrences})},
        {"SelectedText",
         [](QCheckBox*, QCheckBox*, RadioGroup*, RadioGroup* scope, RadioGroup*) {
             scope->setItemIndex(1);
         },
         opts({}), opts({&O::selectedOnly, &O::allOccurrences, &O::entireScope})},
    };
    for (const auto& c : cases) {
        Tfd1 f;
        c.set(f.cbSearchCaseSensitive, f.cbSearchWholeWords, f.rgSearchDirection, f.scoperg,
              f.originrg);
        EXPECT_EQ(f.GetSearchOptions(), c.find) << c.name;
        Trd1 r;
        // The prompt box starts checked, so it is cleared to match the table; checking it again
        // below must add the prompt flag and change nothing else.
        r.cbPrompt->setChecked(false);
        c.set(r.cbSearchCaseSensitive, r.cbSearchWholeWords, r.rgSearchDirection, r.scoperg,
              r.originrg);
        EXPECT_EQ(r.GetSearchOptions(), c.replace) << c.name;
        r.cbPrompt->setChecked(true);
        SearchOptions prompted = c.replace;
        prompted.prompt = true;
        EXPECT_EQ(r.GetSearchOptions(), prompted) << c.name;
    }
}

template <class Dialog>
void checkScopeOriginCoupling() {
    Dialog d;
    // click() takes the path of a user's click, including the clicked signal, which setting the
    // index from code need not do.
    d.originrg->button(0)->click();  // "&From cursor" while "&Global"
    EXPECT_EQ(d.originrg->ItemIndex(), 0);
    d.scoperg->button(1)->click();  // "Selec&ted text" forces "&Entire"
    EXPECT_EQ(d.originrg->ItemIndex(), 1);
    d.originrg->button(0)->click();  // cannot stay at "&From cursor"
    EXPECT_EQ(d.originrg->ItemIndex(), 1);
    d.scoperg->button(0)->click();  // back to "&Global": the origin stays
    EXPECT_EQ(d.originrg->ItemIndex(), 1);
    d.originrg->button(0)->click();
    EXPECT_EQ(d.originrg->ItemIndex(), 0);
}

TEST(SearchDialogs, SelectedTextForcesEntireOrigin) {
    checkScopeOriginCoupling<Tfd1>();
    checkScopeOriginCoupling<Trd1>();
}

int acceptWith(QComboBox* box, const QString& text) {
    box->setEditText(text);
    return QDialog::Accepted;
}

TEST(SearchDialogs, HistoryTakesTextsOnOkOnly) {
    test::ScriptedPrompter p;
    Tfd1 d;
    // After these three the list is VCC, abc, NET1. Accepting "net1" matches NET1 without regard
    // to case, removes it and goes in first, giving net1, VCC, abc. The text is captured by value
    // because the callback runs after the loop has moved on.
    for (const char* t : {"NET1", "abc", "VCC"})
        p.answerExec([&, t](QDialog*) { return acceptWith(d.cbSearchText, t); });
    p.answerExec([&](QDialog*) { return acceptWith(d.cbSearchText, "net1"); });
    p.answerExec([&](QDialog*) {
        d.cbSearchText->setEditText("typed");
        return QDialog::Rejected;
    });
    // The cancelled run before this leaves "typed" in the box, so the text has to be emptied here;
    // accepting it as it stood would test a normal entry instead.
    p.answerExec([&](QDialog*) { return acceptWith(d.cbSearchText, ""); });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.execute(p), QDialog::Accepted);
    // net1 took the place of NET1, at the top; the box still shows it.
    EXPECT_EQ(items(d.cbSearchText), (QStringList{"net1", "VCC", "abc"}));
    EXPECT_EQ(d.cbSearchText->currentText(), "net1");
    // Cancel keeps the typed text for the next search but not in the list.
    EXPECT_EQ(d.execute(p), QDialog::Rejected);
    EXPECT_EQ(items(d.cbSearchText), (QStringList{"net1", "VCC", "abc"}));
    EXPECT_EQ(d.searchText(), "typed");
    // An empty text adds nothing.
    EXPECT_EQ(d.execute(p), QDialog::Accepted);
    EXPECT_EQ(items(d.cbSearchText), (QStringList{"net1", "VCC", "abc"}));
    EXPECT_TRUE(p.allUsed());
}

TEST(SearchDialogs, ReplaceDialogKeepsTwoHistories) {
    test::ScriptedPrompter p;
    Trd1 d;
    p.answerExec([&](QDialog*) {
        d.cbSearchText->setEditText("A1");
        d.cbReplaceText->setEditText("B1");
        return QDialog::Accepted;
    });
    p.answerExec([&](QDialog*) {
        // This differs from "A1" only in case, so a cancelled run that wrongly reached the history
        // would show as "a1" in the list.
        d.cbSearchText->setEditText("a1");
        d.cbReplaceText->setEditText("C1");
        return QDialog::Rejected;
    });
    d.execute(p);
    d.execute(p);
    EXPECT_EQ(items(d.cbSearchText), QStringList{"A1"});
    EXPECT_EQ(items(d.cbReplaceText), QStringList{"B1"});
    EXPECT_EQ(d.replaceText(), "C1");
}

TEST(SearchDialogs, HistoryCopyKeepsTheReceivingText) {
    Tfd1 f;
    Trd1 r;
    // Typed before the list is filled, since a combo box that gets its first item may select it
    // and overwrite the edit text.
    r.cbSearchText->setEditText("own");
    f.setSearchHistory({"abc", "x"});
    r.setSearchHistory(f.searchHistory());
    EXPECT_EQ(items(r.cbSearchText), (QStringList{"abc", "x"}));
    EXPECT_EQ(r.searchText(), "own");
}

TEST(SearchDialogs, FocusOnOpening) {
    Tfd1 f;
    f.btnOK->setFocus();
    f.FormActivate();
    // focusWidget() gives the child that last took focus within the dialog, so this works although
    // the dialog is never shown; hasFocus() would need an active window.
    EXPECT_EQ(f.focusWidget(), f.cbSearchText);

    Trd1 r;
    // Activation leaves the focus on the replace box if it is already there, while from the Cancel
    // button it moves to the search box.
    r.cbReplaceText->setFocus();
    r.FormActivate();
    EXPECT_EQ(r.focusWidget(), r.cbReplaceText);
    r.btnCancel->setFocus();
    r.FormActivate();
    EXPECT_EQ(r.focusWidget(), r.cbSearchText);
}

}  // namespace
}  // namespace lorvane
