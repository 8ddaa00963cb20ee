#pragma once
// The windows of the program with scripted services, for GUI tests.

#include <gtest/gtest.h>
#include <QStringList>
#include <QWindow>
#include <future>
#include <memory>

#include "app/InstanceChannel.h"
#include "app/Windows.h"
#include "core/Settings.h"
#include "platform/QtText.h"
#include "platform/Shell.h"
#include "support/ListInput.h"
#include "support/ScriptedPrompter.h"
#include "support/TestSupport.h"

namespace lorvane::test {

// Records what would have been opened instead of starting a program.
class RecordingShell : public Shell {
  public:
    bool open(const QString& path) override {
        opened.push_back(path);
        return result;
    }
    std::vector<QString> opened;
    bool result = true;
};

// Keeps the text in memory, as the system clipboard would.
class MemoryClipboard : public Clipboard {
  public:
    std::optional<QString> text() override { return content; }
    void setText(const QString& t) override { content = t; }
    std::optional<QString> content;
};

// The title the window system is given: the caption with the modified mark
// in place of "[*]" while the window is modified, and none otherwise.
inline QString shownTitle(QWidget& window) {
    window.winId();  // the native window that carries the title
    return window.windowHandle()->title();
}

// A second start hands the file over from a process of its own, while the
// running program goes on with its event loop: the test's own thread has to
// go on the same way. A pipe on Windows may hold the writer until the reader
// has read (wine gives it no buffer), so a hand-over from this thread would
// wait for itself.
inline std::future<bool> handOverMeanwhile(const QString& name, const QString& file) {
    return std::async(std::launch::async,
                      [name, file] { return InstanceChannel::handOver(name, file); });
}

struct GuiHarness {
    TempDir dir;
    ScriptedPrompter prompter;
    RecordingShell shell;
    MemoryClipboard clipboard;
    // Apart from the files a test works on, so that those can be counted.
    TempDir home;
    Settings settings{home.file("settings.ini")};
    AppServices services{prompter, shell, clipboard, settings};
    std::unique_ptr<Windows> windows;

    void start(const QStringList& arguments = {}) {
        windows = std::make_unique<Windows>(services, arguments);
    }
    // Starts the windows as if a file of this content in dir had been given
    // on the command line; returns its path.
    std::string startWith(const std::string& name, const std::string& content) {
        std::string path = dir.write(name, content);
        start({pathToQString(path)});
        return path;
    }
    Tmain& main() { return *windows->main; }
};

// A board loaded at start in a window shown and active, with a short
// double-click time; the windows are hidden again at the end.
struct ShownBoard {
    ShortDoubleClick quick;
    GuiHarness h;
    std::string path;
    explicit ShownBoard(const std::string& content) {
        path = h.startWith("board.pcb", content);
        m().show();
        m().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m()));
    }
    ~ShownBoard() {
        if (h.windows)
            h.windows->eform->hide();
        m().hide();
    }
    Tmain& m() { return h.main(); }
};

}  // namespace lorvane::test
