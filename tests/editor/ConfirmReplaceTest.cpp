/*
 * Checks where the replace confirmation is put and what its buttons return. The placing is a free
 * function, placeAtMatch, tested here with plain numbers and no window; the dialog's PlaceAtMatch
 * sets the question and moves the dialog to what that function gives for its frame size, but only
 * while the auto position box is checked.
 */
#include "editor/dlgConfirmReplace.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace lorvane {
namespace {

// The occurrence starts at x, and its line reaches from y1 down to y2. The expected point is the
// dialog's top left corner.
struct PlaceCase {
    const char* name;
    QRect editor;
    int x, y1, y2;
    QPoint expected;
};

// The dialog is 300 by 120 throughout.
TEST(ConfirmReplace, PlaceAtMatchArithmetic) {
    const QSize dialog(300, 120);
    // A 600 by 300 editor at 100, 50: right edge 700, two thirds of the height end at 250.
    const QRect wide(100, 50, 600, 300);
    // Below the line the top is y2 + 4, as in 96 + 4 = 100; above it is y1 - 4 - 120, as in 240 -
    // 124 = 116. The dialog goes above once y2 passes two thirds of the editor's height: for 301
    // that is 50 + 201 = 251, so 251 is still below and 252 above. An editor narrower than the
    // dialog centres it, with the half cut towards zero: (249 - 300) / 2 is -25, giving 75.
    const PlaceCase cases[] = {
        {"NarrowEditorCentred", QRect(100, 50, 250, 300), 180, 80, 96, {75, 100}},
        {"OddRemainderDropped", QRect(100, 50, 249, 300), 180, 80, 96, {75, 100}},
        {"EqualWidthCentred", QRect(100, 50, 300, 300), 180, 80, 96, {100, 100}},
        {"AtTheOccurrence", wide, 200, 80, 96, {200, 100}},
        {"RightEdgeClamp", wide, 450, 80, 96, {400, 100}},
        {"RightEdgeExactlyReached", wide, 400, 80, 96, {400, 100}},
        {"LowestThirdAbove", wide, 200, 240, 256, {200, 116}},
        {"LineEndingAtTwoThirdsBelow", wide, 200, 234, 250, {200, 254}},
        {"TwoThirdsRoundedUp", QRect(100, 50, 600, 301), 200, 235, 251, {200, 255}},
        {"PastRoundedTwoThirds", QRect(100, 50, 600, 301), 200, 236, 252, {200, 112}},
        {"NotKeptOnScreen", QRect(-50, -20, 200, 90), 0, 60, 70, {-100, -64}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeAtMatch(c.editor, c.x, c.y1, c.y2, dialog), c.expected) << c.name;
}

TEST(ConfirmReplace, ControlsAsDesigned) {
    TConfirmReplaceDialog d;
    EXPECT_EQ(d.windowTitle(), "Confirm replace");
    EXPECT_EQ(d.pos(), QPoint(246, 283));  // as designed, in logical pixels
    EXPECT_EQ(d.btnReplace->text(), "&Yes");
    EXPECT_TRUE(d.btnReplace->isDefault());
    EXPECT_EQ(d.btnSkip->text(), "&No");
    EXPECT_EQ(d.btnCancel->text(), "Cancel");
    EXPECT_EQ(d.btnReplaceAll->text(), "Yes to &all");
    EXPECT_EQ(d.autoCPcb->text(), "Auto &Change position");
    EXPECT_TRUE(d.autoCPcb->isChecked());
    EXPECT_FALSE(d.Image1->pixmap().isNull());
    EXPECT_TRUE(d.lblConfirmation->wordWrap());
    const std::pair<QPushButton*, int> results[] = {
        {d.btnReplace, TConfirmReplaceDialog::Yes},
        {d.btnSkip, TConfirmReplaceDialog::No},
        {d.btnCancel, TConfirmReplaceDialog::Cancel},
        {d.btnReplaceAll, TConfirmReplaceDialog::YesToAll}};
    for (auto [button, result] : results) {
        // Reset before each click, so that a button that sets no result cannot pass with the one
        // left by the button before it.
        d.setResult(-1);
        button->click();
        EXPECT_EQ(d.result(), result) << button->text().toStdString();
    }
}

TEST(ConfirmReplace, PlacesItselfOnlyWithAutoPosition) {
    TConfirmReplaceDialog d;
    const QRect editor(100, 50, 600, 300);
    d.PlaceAtMatch(editor, 200, 80, 96, "NET_01");
    EXPECT_EQ(d.lblConfirmation->text(), "Replace this occurence of \"NET_01\"?");
    EXPECT_EQ(d.pos(), placeAtMatch(editor, 200, 80, 96, d.frameGeometry().size()));
    EXPECT_EQ(d.pos(), QPoint(200, 100));

    // From here the question still changes but the position must not: 300, 240, 256 would
    // otherwise move the dialog away from 200, 100.
    d.autoCPcb->setChecked(false);
    d.PlaceAtMatch(editor, 300, 240, 256, "+5V");
    EXPECT_EQ(d.lblConfirmation->text(), "Replace this occurence of \"+5V\"?");
    EXPECT_EQ(d.pos(), QPoint(200, 100));
}

}  // namespace
}  // namespace lorvane
