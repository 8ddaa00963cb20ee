#include "app/HelpFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace lorvane {

QString helpFile(const QString& programDir) {
    QStringList candidates;
#ifdef Q_OS_WIN
    candidates << programDir + QStringLiteral("/lorvane.chm");
#endif
    // The install keeps the help at a fixed place relative to the program
    // (share/lorvane/help beside bin), so any install prefix works.
    candidates << QDir::cleanPath(programDir +
                                  QStringLiteral("/" LORVANE_HELP_FROM_PROGRAM "/index.html"));
#ifdef LORVANE_HELP_SOURCE
    candidates << QStringLiteral(LORVANE_HELP_SOURCE "/index.html");
#endif
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return candidates.first();
}

}  // namespace lorvane
