// Time for the main window to load a file given on its command line: scan,
// fill and sort all seven lists, auto-select the nets, show the result.
//   QT_QPA_PLATFORM=offscreen lorvane_bench_gui_load FILE
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/Windows.h"
#include "core/Settings.h"
#include "platform/Shell.h"
#include "ui/Prompter.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    lorvane::QtPrompter prompter;
    lorvane::Shell shell;
    lorvane::Clipboard clipboard;
    lorvane::Settings settings;
    lorvane::AppServices services{prompter, shell, clipboard, settings};
    QElapsedTimer timer;
    timer.start();
    lorvane::Windows windows(services, {QString::fromLocal8Bit(argv[1])});
    windows.main->show();
    QCoreApplication::processEvents();
    qint64 loaded = timer.elapsed();
    // Scrolling to the end and back must not stall either.
    timer.restart();
    windows.main->lvn->scrollToBottom();
    QCoreApplication::processEvents();
    windows.main->lvn->scrollToTop();
    QCoreApplication::processEvents();
    std::printf("gui_load_ms %lld\nscroll_ms %lld\nnets %d\n", static_cast<long long>(loaded),
                static_cast<long long>(timer.elapsed()), windows.main->lvn->model()->rowCount());
    return 0;
}
