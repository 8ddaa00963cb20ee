#include "editor/FileOnDisk.h"

#include <QFileInfo>

#include "core/Error.h"
#include "platform/QtText.h"

namespace lorvane {

FileOnDisk::Times FileOnDisk::timesOf(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.size(), info.lastModified(), info.metadataChangeTime()};
}

void FileOnDisk::note(const QString& path, const ContentStamp& stamp) {
    m_noted = Noted{path, stamp, timesOf(path)};
}

bool FileOnDisk::changed(const QString& path) {
    if (!m_noted || m_noted->path != path)
        return false;
    const Times now = timesOf(path);
    // A file that is gone holds nothing newer; one whose size and times are
    // those noted was not written since.
    if (now.size < 0 || now == m_noted->times)
        return false;
    std::optional<ContentStamp> stamp;
    try {
        stamp = stampOf(fs::InputFile(pathFromQString(path)));
    } catch (const IoError&) {
        return false;  // what cannot be read cannot be read back either
    }
    if (*stamp != m_noted->stamp)
        return true;
    m_noted->times = now;  // touched only: the same bytes
    return false;
}

}  // namespace lorvane
