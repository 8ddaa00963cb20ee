#pragma once
// What the editor's file held when the editor last read or wrote it, to tell
// later whether another program (or the main window's Save) changed it since.
// The content decides; the file's size and times only spare reading a file
// that cannot have changed.

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/ContentStamp.h"

namespace lorvane {

class FileOnDisk {
  public:
    // The file at `path` holds the bytes with this stamp now.
    void note(const QString& path, const ContentStamp& stamp);
    // True when the file at `path` is there, readable, and holds other bytes
    // than were noted for it. Nothing noted for the path: false.
    bool changed(const QString& path);

  private:
    struct Times {
        qint64 size = -1;
        QDateTime modified;
        QDateTime metadataChanged;
        bool operator==(const Times&) const = default;
    };
    static Times timesOf(const QString& path);

    struct Noted {
        QString path;
        ContentStamp stamp;
        Times times;
    };
    std::optional<Noted> m_noted;
};

}  // namespace lorvane
