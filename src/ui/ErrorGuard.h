#pragma once
// Runs a handler and shows any error it lets out in the application's error
// box (caption "Lorvane", the full-stop rule, error icon, OK). Nothing
// thrown ever crosses the event loop.

#include <functional>

class QString;
class QWidget;

namespace lorvane {

class Prompter;

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler);

// Runs a step that reads the file at `path` and no other. An input or
// output error whose text does not name the file gets its name, so that the
// box says which file: "File not found: \"/home/u/gone.pcb\"" (in UTF-8, as
// the path is).
void namingFile(const QString& path, const std::function<void()>& step);

}  // namespace lorvane
