#pragma once
// What the GUI does differently on Windows, decided here and nowhere else.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QUrl>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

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
// What the program prints (--help, --version) is the same bytes as
// elsewhere: no LF becomes CR LF.
inline void binaryOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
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
inline void binaryOutput() {}
#endif

}  // namespace lorvane::native
