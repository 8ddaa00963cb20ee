// Alt+letter reaches one thing only: no two menus, tabs or controls of a
// window share an access key, nor two items of one menu.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <map>

#include "support/GuiHarness.h"

namespace lorvane {
namespace {

// What carries each access key, for the keys given by `texts`.
using Keys = std::map<QKeySequence, QStringList>;

void add(Keys& keys, const QString& text) {
    QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        keys[key] << text;
}

std::string clashes(const QString& where, const Keys& keys) {
    std::string out;
    for (const auto& [key, texts] : keys) {
        if (texts.size() > 1)
            out += where.toStdString() + ": " + key.toString().toStdString() + " on " +
                   texts.join(QStringLiteral(", ")).toStdString() + "\n";
    }
    return out;
}

// The clashes of a window's menu bar, tabs and controls, and of each menu.
std::string clashesOf(QWidget* window) {
    Keys keys;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        for (QAction* a : main->menuBar()->actions())
            add(keys, a->text());
    }
    for (QTabBar* tabs : window->findChildren<QTabBar*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            add(keys, tabs->tabText(i));
    }
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        add(keys, b->text());
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        add(keys, g->title());
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (l->buddy())
            add(keys, l->text());
    }
    std::string out = clashes(window->objectName(), keys);
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        Keys items;
        for (QAction* a : menu->actions())
            add(items, a->text());
        out += clashes(window->objectName() + "/" + menu->title(), items);
    }
    return out;
}

TEST(AccessKeys, NoWindowHasTwoThingsOnOneKey) {
    test::GuiHarness h;
    h.start();
    Windows& w = *h.windows;
    QWidget* windows[] = {w.main.get(), w.eform.get(), w.fd1.get(), w.rd1.get(),
                          w.ConfirmReplaceDialog.get()};
    for (QWidget* window : windows)
        EXPECT_EQ(clashesOf(window), "");
}

}  // namespace
}  // namespace lorvane
