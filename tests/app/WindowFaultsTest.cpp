// Faults a user met in the main window under real input: work that went to
// the wrong entry, or a dialog whose Cancel still counted.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <tuple>

#include "app/MainWindow.h"
#include "app/RenumberDialog.h"
#include "platform/QtText.h"
#include "support/GuiHarness.h"
#include "support/ListInput.h"

namespace lorvane {
namespace {

using test::GuiHarness;

// Sorted by old name the nets read A1, CLK, NetC27_1.
const char* const kBoard =
    "ACCEL_ASCII \"board.pcb\"\r\n"
    "(net \"NetC27_1\"\r\n"
    "(net \"CLK\"\r\n"
    "(net \"A1\"\r\n"
    "(compInst \"U1\"\r\n";

struct ShownBoard {
    test::ShortDoubleClick quick;
    GuiHarness h;
    std::string path;
    ShownBoard() {
        path = h.startWith("board.pcb", kBoard);
        m().show();
        m().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m()));
    }
    ~ShownBoard() { m().hide(); }
    Tmain& m() { return h.main(); }
};

int clickButton(RenumberDialog* d, QDialogButtonBox::StandardButton which) {
    QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    return d->result();
}

TEST(WindowFaults, CancelInTheRenumberDialogForgetsWhatWasTypedThere) {
    ShownBoard b;
    b.h.prompter.answerExec([](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        d->show();
        QTest::keyClick(d->cbOrder, Qt::Key_Down);
        QTest::keyClick(d->edGrid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->edGrid, "1.27mm");
        QTest::keyClick(d->seStart, Qt::Key_Up);
        return clickButton(d, QDialogButtonBox::Cancel);
    });
    b.m().Renumberbyposition->trigger();
    std::tuple<int, QString, int> offered;
    b.h.prompter.answerExec([&](QDialog* dialog) {
        auto* d = qobject_cast<RenumberDialog*>(dialog);
        offered = {d->cbOrder->currentIndex(), d->edGrid->text(), d->seStart->value()};
        return int(QDialog::Rejected);
    });
    b.m().Renumberbyposition->trigger();
    EXPECT_TRUE(b.h.prompter.allUsed());
    EXPECT_EQ(offered, std::make_tuple(0, QStringLiteral("50mil"), 1));
}

}  // namespace
}  // namespace lorvane
