/*
 * Turns exceptions from a handler into an error box, and adds the file name to I/O errors that
 * lack it. namingFile throws the extended text as Utf8Error, the type by which runGuarded knows to
 * mark the message as UTF-8.
 */
#include "ui/ErrorGuard.h"

#include <exception>
#include <new>

#include <QFileInfo>
#include <QString>

#include "core/Error.h"
#include "platform/QtText.h"
#include "ui/Prompter.h"

namespace lorvane {

void namingFile(const QString& path, const std::function<void()>& step) {
    try {
        step();
    } catch (const IoError& e) {
        const QString text = toQString(e.what());
        // Only the last path component is looked for, so a text that gives the bare name is left
        // alone.
        if (text.contains(QFileInfo(path).fileName()))
            throw;
        const QString named = text + QStringLiteral(": \"") + path + QStringLiteral("\"");
        throw Utf8Error(named.toUtf8().toStdString());
    }
}

void runGuarded(Prompter& prompter, QWidget* owner, const std::function<void()>& handler) {
    std::string text;
    bool utf8 = false;
    try {
        handler();
        return;
    } catch (const Utf8Error& e) {
        // Copied because what() is not valid once the exception is gone, and the box is shown
        // after the catch.
        text = e.what();
        utf8 = true;
    } catch (const std::bad_alloc&) {
        text = "Out of memory";
    } catch (const std::exception& e) {
        text = e.what();
    }
    Message box{"Lorvane", errorBoxText(text), Icon::Error, Buttons::Ok};
    box.utf8 = utf8;
    prompter.message(owner, box);
}

}  // namespace lorvane
