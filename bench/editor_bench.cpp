// The editor on a large board: opening the file at its last declared net as
// a double click on that entry does, and replace-all without the prompt at
// 10,000 and 100,000 occurrences (one undo step each). The peak memory
// after the open is that of the whole program: window, lists and editor.
//   QT_QPA_PLATFORM=offscreen lorvane_bench_editor FILE
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include <sys/resource.h>

#include "app/Windows.h"
#include "core/Settings.h"
#include "editor/EditorControl.h"
#include "editor/Finder.h"
#include "platform/Shell.h"
#include "ui/Prompter.h"

using namespace lorvane;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 1;
    }
    QApplication app(argc, argv);
    QtPrompter prompter;
    Shell shell;
    Clipboard clipboard;
    Settings settings;
    AppServices services{prompter, shell, clipboard, settings};
    Windows windows(services, {QString::fromLocal8Bit(argv[1])});
    Tmain& main = *windows.main;

    // The net declared last in the file.
    const NameList& nets = main.lists()[ListKind::Nets];
    int last = -1;
    for (std::size_t i = 0; i < nets.size(); ++i) {
        if (last < 0 || nets[i].line > nets[static_cast<std::size_t>(last)].line)
            last = static_cast<int>(i);
    }
    if (last < 0) {
        std::fprintf(stderr, "no nets in the file\n");
        return 1;
    }
    main.lvn->setCurrentIndex(main.lvn->model()->index(last, 0));
    QElapsedTimer timer;
    timer.start();
    main.lvvDblClick(main.lvn);
    QCoreApplication::processEvents();
    std::printf("open_at_last_net_ms %lld\n", static_cast<long long>(timer.elapsed()));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_after_open_kb %ld\n", usage.ru_maxrss);

    EditorControl& se1 = *windows.eform->se1;
    for (int count : {10000, 100000}) {
        QString text;
        text.reserve(count * 24);
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("  (node \"U%1\" \"1\")\n").arg(i);
        se1.setText(text);
        SearchOptions options;
        options.entireScope = options.replacing = options.allOccurrences = true;
        Finder finder(se1);
        timer.restart();
        int replaced =
            finder.searchReplace(QStringLiteral("node"), QStringLiteral("pin"), options).replaced;
        qint64 ms = timer.elapsed();
        timer.restart();
        se1.undo();
        bool oneStep = se1.text() == text;
        std::printf("replace_all_%d_ms %lld (replaced %d, undo %lld ms, one undo step: %s)\n",
                    count, static_cast<long long>(ms), replaced,
                    static_cast<long long>(timer.elapsed()), oneStep ? "yes" : "NO");
    }
    return 0;
}
