#pragma once
// What both windows do with their handlers: make them menu commands, and run
// each inside the error guard, which shows whatever it throws in the
// application's error box owned by the window. Nothing thrown ever reaches
// the event loop.

#include <QString>
#include <functional>

class QAction;
class QKeySequence;
class QMenu;
class QObject;
class QWidget;

namespace lorvane {

class Prompter;

class WindowCommands {
  public:
    WindowCommands(QWidget* window, Prompter& prompter) : m_window(window), m_prompter(prompter) {}
    virtual ~WindowCommands() = default;

    void guarded(const std::function<void()>& handler) const;

    // A new action of the window under its designed name, in bold when it is
    // its menu's default, added to menu unless that is null. Triggering it
    // runs the window's handler, guarded, with the action as the sender,
    // once the window is ready for a command.
    template <class Window>
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption,
                        const QKeySequence& shortcut, void (Window::*handler)(QObject*),
                        bool isDefault = false) {
        auto* window = static_cast<Window*>(m_window);
        return makeCommand(menu, name, caption, shortcut, isDefault,
                           [window, handler](QObject* sender) { (window->*handler)(sender); });
    }

  protected:
    // Runs before every menu command of the window; false stops the command
    // (the window's own state does not let it run now).
    virtual bool readyForCommand() { return true; }

  private:
    QAction* makeCommand(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& shortcut, bool isDefault,
                         std::function<void(QObject*)> handler);

    QWidget* m_window;
    Prompter& m_prompter;
};

}  // namespace lorvane
