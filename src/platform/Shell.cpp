/*
 * Opens files, exchanges clipboard text and names the temporary folder through Qt; the clipboard
 * calls need a QGuiApplication.
 */
#include "platform/Shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace lorvane {

bool Shell::open(const QString& path) {
    // False for a folder as well as a missing file.
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QString> Clipboard::text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void Clipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

QString tempFolder() {
    QString dir = QDir::tempPath();
    // Keeps a root folder "/" from becoming "//".
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

}  // namespace lorvane
