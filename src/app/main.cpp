// The program: the application object, its five windows and the event loop.
#include <QApplication>

#include "app/Windows.h"
#include "core/Settings.h"
#include "platform/Shell.h"
#include "ui/Prompter.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lorvane::kApplicationName));
    QApplication::setApplicationDisplayName(QString::fromLatin1(lorvane::kApplicationName));
    QApplication::setOrganizationName(QString::fromLatin1(lorvane::kOrganizationName));
    // The application ends with the main window, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);

    lorvane::QtPrompter prompter;
    lorvane::Shell shell;
    lorvane::Clipboard clipboard;
    lorvane::Settings settings;
    lorvane::AppServices services{prompter, shell, clipboard, settings};

    lorvane::Windows windows(services, app.arguments().mid(1));
    QObject::connect(windows.main.get(), &lorvane::Tmain::closed, &app, &QApplication::quit);
    windows.main->show();
    return app.exec();
}
