#pragma once
// The values kept between runs: QSettings in native format under
// organisation "Harbenor", application "Lorvane" (on Windows the registry
// key HKEY_CURRENT_USER\Software\Harbenor\Lorvane).

#include <QString>
#include <memory>

#include "core/ValueStore.h"

class QSettings;

namespace lorvane {

class Settings : public ValueStore {
  public:
    // The user's store.
    Settings();
    // A store in an ini file of its own (tests).
    explicit Settings(const QString& iniFile);
    ~Settings() override;

    std::optional<std::string> readString(const std::string& name) override;
    void writeString(const std::string& name, const std::string& value) override;
    void remove(const std::string& name) override;

  private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace lorvane
