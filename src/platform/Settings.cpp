/*
 * Keeps named strings in a QSettings store. Reads sync first, so they see what another process has
 * written; writes and removals sync straight after, so that a failure is thrown to the caller that
 * caused it. Values pass as Latin-1, one byte to one character.
 */
#include "platform/Settings.h"

#include <QSettings>

#include "core/Error.h"

namespace lorvane {

Settings::Settings()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Harbenor"),
                                             QStringLiteral("Lorvane"))) {}

Settings::Settings(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

// Defined here because deleting through the unique_ptr needs the full QSettings type, which the
// header only declares.
Settings::~Settings() = default;

std::optional<std::string> Settings::readString(const std::string& name) {
    m_settings->sync();
    QString key = QString::fromStdString(name);
    if (!m_settings->contains(key))
        return std::nullopt;
    QVariant v = m_settings->value(key);
    // A value not written by writeString can have another type, such as a number in the registry.
    if (v.typeId() != QMetaType::QString) {
        throw Error(formatMessage("Invalid data type for '%s'", name));
    }
    QByteArray bytes = v.toString().toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Settings::writeString(const std::string& name, const std::string& value) {
    m_settings->setValue(QString::fromStdString(name), QString::fromLatin1(value));
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        throw Error(formatMessage("Failed to set data for '%s'", name));
    }
}

void Settings::remove(const std::string& name) {
    // QSettings also removes the keys below this name, and an empty name would remove them all.
    m_settings->remove(QString::fromStdString(name));
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        throw Error(formatMessage("Failed to set data for '%s'", name));
    }
}

}  // namespace lorvane
