#pragma once
// The program's windows with a scripted prompter that also logs the order
// of beeps and messages, for the editor's tests.

#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/Windows.h"
#include "core/Codepage.h"
#include "editor/EditorControl.h"
#include "support/GuiHarness.h"

namespace lorvane::test {

class LoggingPrompter : public ScriptedPrompter {
  public:
    Answer message(QWidget* owner, const Message& m) override {
        log.push_back("message " + m.title);
        return ScriptedPrompter::message(owner, m);
    }
    void beep() override {
        log.push_back("beep");
        ScriptedPrompter::beep();
    }
    std::vector<std::string> log;
};

struct EditorHarness {
    TempDir dir;
    LoggingPrompter prompter;
    RecordingShell shell;
    MemoryClipboard clipboard;
    // Apart from the files a test works on, so that those can be counted.
    TempDir home;
    Settings settings{home.file("settings.ini")};
    AppServices services{prompter, shell, clipboard, settings};
    std::unique_ptr<Windows> windows = std::make_unique<Windows>(services, QStringList{});

    Tmain& main() { return *windows->main; }
    Teform& editor() { return *windows->eform; }
    EditorControl& se1() { return *windows->eform->se1; }
    Tfd1& fd1() { return *windows->fd1; }
    Trd1& rd1() { return *windows->rd1; }
    TConfirmReplaceDialog& confirm() { return *windows->ConfirmReplaceDialog; }

    // The editor shown, with its pending notifications delivered.
    void showEditor() {
        editor().show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Messages of one title, in order.
    std::vector<Message> messages(const std::string& title) const {
        std::vector<Message> out;
        for (const Message& m : prompter.messages) {
            if (m.title == title)
                out.push_back(m);
        }
        return out;
    }
};

}  // namespace lorvane::test
