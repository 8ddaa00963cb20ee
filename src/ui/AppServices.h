#pragma once
// What the windows need from outside: dialogs, the shell, the clipboard and
// the settings store. The real program passes the real ones; tests their own.

namespace lorvane {

class Prompter;
class Shell;
class Clipboard;
class ValueStore;

struct AppServices {
    Prompter& prompter;
    Shell& shell;
    Clipboard& clipboard;
    ValueStore& settings;
};

}  // namespace lorvane
