// main() of the GUI tests: one QApplication on the offscreen platform, and
// the settings and temporary files of the run kept in a folder of its own.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "core/Settings.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("TMPDIR", home.path().toLocal8Bit());
#ifdef Q_OS_WIN
    // Windows takes its temporary folder from these instead; without them the
    // test programs that run side by side share one, and one fixed file name
    // in it.
    const QByteArray temp = QDir::toNativeSeparators(home.path()).toLocal8Bit();
    qputenv("TMP", temp);
    qputenv("TEMP", temp);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(lorvane::kApplicationName));
    QApplication::setOrganizationName(QString::fromLatin1(lorvane::kOrganizationName));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
