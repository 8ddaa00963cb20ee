/*
 * Turns a window's handlers into QActions and runs each behind runGuarded, which gets the window
 * and its prompter. makeCommand builds the action; its triggered signal goes through guarded, then
 * readyForCommand, and only then reaches the handler.
 */
#include "ui/WindowCommands.h"

#include <QAction>
#include <QMenu>
#include <utility>

#include "ui/ErrorGuard.h"

namespace lorvane {

void WindowCommands::guarded(const std::function<void()>& handler) const {
    runGuarded(m_prompter, m_window, handler);
}

QAction* WindowCommands::makeCommand(QMenu* menu, const QString& name, const QString& caption,
                                     const QKeySequence& shortcut, bool isDefault,
                                     std::function<void(QObject*)> handler) {
    auto* action = new QAction(caption, m_window);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (isDefault) {
        QFont f = action->font();
        f.setBold(true);
        action->setFont(f);
    }
    QObject::connect(action, &QAction::triggered, m_window,
                     [this, action, handler = std::move(handler)] {
                         // The readiness check runs inside the guard too, so an exception from it
                         // is handled like one from the handler.
                         guarded([&] {
                             if (readyForCommand())
                                 handler(action);
                         });
                     });
    if (menu)
        menu->addAction(action);
    return action;
}

}  // namespace lorvane
