// The settings store and QSettings, which kept the postfix before, read the
// same file the same way: a value either of them writes, the other reads.
#include <gtest/gtest.h>

#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Error.h"
#include "core/Settings.h"
#include "support/IniSamples.h"
#include "support/TestSupport.h"

namespace lorvane {
namespace {

const QString kKey = QStringLiteral("Postfix");

std::optional<ini::Value> asValue(const QSettings& settings) {
    if (!settings.contains(kKey))
        return std::nullopt;
    QVariant v = settings.value(kKey);
    if (v.typeId() != QMetaType::QString)
        return ini::Value{false, {}};
    QByteArray bytes = v.toString().toLatin1();
    return ini::Value{true, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))};
}

// Every case has a file of its own: QSettings keeps what it read of a file
// and reads it again only when its size or time changed.
std::optional<ini::Value> readByQSettings(const std::string& file) {
    QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
    return asValue(settings);
}

std::optional<ini::Value> readByStore(const std::string& file) {
    try {
        std::optional<std::string> text = Settings(file).readString("Postfix");
        return text ? std::optional<ini::Value>(ini::Value{true, *text}) : std::nullopt;
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Postfix'");
        return ini::Value{false, {}};
    }
}

TEST(QSettingsCompat, BothReadEverySampleAlike) {
    test::TempDir dir;
    int n = 0;
    for (const test::IniSample& sample : test::iniSamples()) {
        std::string file = dir.write("sample" + std::to_string(n++) + ".conf", sample.file);
        EXPECT_EQ(readByStore(file), sample.postfix) << sample.file;
#ifdef Q_OS_WIN
        // QSettings reads keys of any case there, as the registry does, and
        // the store's INI files serve only tests.
        if (sample.file.find("postfix=") != std::string::npos)
            continue;
#endif
        EXPECT_EQ(readByQSettings(file), sample.postfix) << sample.file;
    }
}

TEST(QSettingsCompat, AValueWrittenByEitherIsReadByTheOther) {
    test::TempDir dir;
    const std::string before = "[General]\nWidth=3\n\n[Recent]\nFile=a.pcb\n";
    int n = 0;
    for (const std::string& value : test::iniValues()) {
        SCOPED_TRACE(testing::PrintToString(value));
        const ini::Value expected{true, value};

        std::string ours = dir.write("ours" + std::to_string(n) + ".conf", before);
        Settings(ours).writeString("Postfix", value);
        QSettings theirs(QString::fromStdString(ours), QSettings::IniFormat);
        EXPECT_EQ(asValue(theirs), expected) << test::readFile(ours);
        EXPECT_EQ(theirs.value("Width").toString(), "3");
        EXPECT_EQ(theirs.value("Recent/File").toString(), "a.pcb");

        std::string qt = dir.write("qt" + std::to_string(n++) + ".conf", before);
        {
            QSettings writer(QString::fromStdString(qt), QSettings::IniFormat);
            writer.setValue(kKey, QString::fromLatin1(value.data(), qsizetype(value.size())));
            writer.sync();
            ASSERT_EQ(writer.status(), QSettings::NoError);
        }
        EXPECT_EQ(readByStore(qt), expected) << test::readFile(qt);
    }
}

TEST(QSettingsCompat, TextsOfAnyCharactersPassBothWays) {
    test::TempDir dir;
    int n = 0;
    for (const std::string& utf8 : test::iniTexts()) {
        SCOPED_TRACE(testing::PrintToString(utf8));
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        std::string ours = dir.file("ours" + std::to_string(n) + ".conf");
        Settings(ours).writeTexts({{"Path", utf8}, {"Other", "x"}});
        QSettings theirs(QString::fromStdString(ours), QSettings::IniFormat);
        EXPECT_EQ(theirs.value("Path").toString(), text) << test::readFile(ours);
        EXPECT_EQ(theirs.value("Other").toString(), "x");

        std::string qt = dir.file("qt" + std::to_string(n++) + ".conf");
        {
            QSettings writer(QString::fromStdString(qt), QSettings::IniFormat);
            writer.setValue("Path", text);
        }
        EXPECT_EQ(Settings(qt).readText("Path"), utf8) << test::readFile(qt);
    }
}

#ifdef Q_OS_WIN
// The user's store is the very registry key QSettings uses for the program's
// organisation and application.
TEST(QSettingsCompat, TheUserStoreIsQSettingsOwnKey) {
    QSettings native(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(kOrganizationName), QString::fromLatin1(kApplicationName));
    ASSERT_EQ(native.fileName(), QStringLiteral("\\HKEY_CURRENT_USER\\Software\\") +
                                     QString::fromLatin1(kOrganizationName) + QLatin1Char('\\') +
                                     QString::fromLatin1(kApplicationName));
    Settings().writeString("Postfix", "QZ");
    native.sync();
    EXPECT_EQ(asValue(native), (ini::Value{true, "QZ"}));
    native.setValue(kKey, QStringLiteral("RA"));
    native.sync();
    EXPECT_EQ(Settings().readString("Postfix"), "RA");
    Settings().remove("Postfix");
    native.sync();
    EXPECT_FALSE(native.contains(kKey));
}
#else
// The user's store is the very file QSettings uses for the program's
// organisation and application (the test's configuration folder).
TEST(QSettingsCompat, TheUserStoreIsQSettingsOwnFile) {
    QSettings native(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromLatin1(kOrganizationName), QString::fromLatin1(kApplicationName));
    std::string file = userIniFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    ASSERT_EQ(native.fileName().toStdString(), file);
    std::filesystem::remove(file);

    Settings().writeString("Postfix", "QZ");
    native.sync();
    EXPECT_EQ(asValue(native), (ini::Value{true, "QZ"}));
    native.setValue(kKey, QStringLiteral("RA"));
    native.sync();
    EXPECT_EQ(Settings().readString("Postfix"), "RA");
    std::filesystem::remove(file);
}

#endif

}  // namespace
}  // namespace lorvane
