// The program: the application object, its five windows and the event loop.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "app/InstanceChannel.h"
#include "app/Windows.h"
#include "core/Settings.h"
#include "platform/Native.h"
#include "platform/Shell.h"
#include "ui/Prompter.h"

namespace {

const char* const kUsage =
    "usage: lorvane [FILE]\n"
    "       lorvane --help | --version\n"
    "Opens the window; FILE, a P-CAD ASCII design or library (*.pcb, *.sch,\n"
    "*.lia), is loaded at start. When the program runs already, FILE is\n"
    "loaded there instead. Further arguments are ignored.\n"
    "\n"
    "options:\n"
    "  -h, --help\tshow this help and exit\n"
    "  --version\tshow the version and exit\n"
    "\n"
    "environment:\n"
    "  LORVANE_CODEPAGE\tcode page of names: 1250, 1251 or 1252\n";

// The icon sizes rendered into the program's resources.
QIcon programIcon() {
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    lorvane::native::binaryOutput();
    // Answered before the application object exists, so they work without a display.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("lorvane " LORVANE_VERSION "\n", stdout);
        return 0;
    }
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    QApplication app(argc, argv);
    // The name for the window system and the settings. No display name:
    // Qt would append it to every window title (" — Lorvane"), and the
    // titles are exactly the windows' own.
    QApplication::setApplicationName(QString::fromLatin1(lorvane::kApplicationName));
    QApplication::setOrganizationName(QString::fromLatin1(lorvane::kOrganizationName));
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.harbenor.lorvane"));
    QApplication::setWindowIcon(programIcon());
    // The application ends with the main window, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);

    // A file given to a second start goes to the program already running.
    const QStringList arguments = app.arguments().mid(1);
    const QString channelName = lorvane::InstanceChannel::userChannelName();
    if (!arguments.isEmpty() && lorvane::InstanceChannel::handOver(channelName, arguments.first()))
        return 0;
    lorvane::InstanceChannel channel;
    channel.listen(channelName);

    lorvane::QtPrompter prompter;
    lorvane::Shell shell;
    lorvane::Clipboard clipboard;
    lorvane::Settings settings;
    lorvane::AppServices services{prompter, shell, clipboard, settings};

    lorvane::Windows windows(services, arguments);
    QObject::connect(windows.main.get(), &lorvane::Tmain::closed, &app, &QApplication::quit);
    QObject::connect(&channel, &lorvane::InstanceChannel::fileGiven, windows.main.get(),
                     &lorvane::Tmain::openFromSecondStart);
    windows.main->show();
    return app.exec();
}
