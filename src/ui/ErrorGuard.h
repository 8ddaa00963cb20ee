#pragma once
// Runs a handler and shows any error it lets out in the application's error
// box (caption "Lorvane", the full-stop rule, error icon, OK). Nothing
// thrown ever crosses the event loop.

#include <functional>

class QWidget;

namespace lorvane {

class Prompter;

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler);

}  // namespace lorvane
