#pragma once
// What the GUI does differently on Windows, decided here and nowhere else.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>

namespace lorvane::native {

#ifdef Q_OS_WIN
// Core takes paths as UTF-8: the ANSI code page cannot name every file.
inline QByteArray encodePath(const QString& path) {
    return path.toUtf8();
}
inline QString decodePath(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}
// A dropped file's path as Windows writes it, like one typed or opened.
inline QString droppedPath(const QUrl& url) {
    return QDir::toNativeSeparators(url.toLocalFile());
}
// The editor control makes a column block of an Alt-drag by itself here.
inline constexpr bool kEditorAltDragIsColumn = true;
#else
inline QByteArray encodePath(const QString& path) {
    return QFile::encodeName(path);
}
inline QString decodePath(const QByteArray& bytes) {
    return QFile::decodeName(bytes);
}
inline QString droppedPath(const QUrl& url) {
    return url.toLocalFile();
}
// Here it makes one of a Ctrl-drag, so Alt is turned into Ctrl for it.
inline constexpr bool kEditorAltDragIsColumn = false;
#endif

}  // namespace lorvane::native
