#pragma once
// The values kept between runs (the postfix sequence of the unique pass,
// the windows' places, the boards loaded last).
// On Windows they live in the registry key
// HKEY_CURRENT_USER\Software\Harbenor\Lorvane; elsewhere in the INI file
// QSettings keeps for the same organisation and application, so that a
// value stored by either carries over: Harbenor/Lorvane.conf in
// $XDG_CONFIG_HOME, or in ~/.config when that is not set.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ValueStore.h"

namespace lorvane {

// Whose values these are. The GUI gives its application the same names.
inline constexpr char kOrganizationName[] = "Harbenor";
inline constexpr char kApplicationName[] = "Lorvane";

class Settings : public ValueStore {
  public:
    // The user's store.
    Settings();
    // A store in an INI file of its own, on every system (tests).
    explicit Settings(std::string iniFile);

    std::optional<std::string> readString(const std::string& name) override;
    // The file is replaced only by a complete, synced new one, and a file
    // that cannot be read is never replaced (its other values would go).
    void writeString(const std::string& name, const std::string& value) override;
    std::optional<std::string> readText(const std::string& name) override;
    // One new file for all of them; nothing is stored when it fails.
    void writeTexts(const std::vector<std::pair<std::string, std::string>>& values) override;
    // The same way: a file that cannot be read is not replaced.
    void remove(const std::string& name) override;

  private:
    // Values as one byte per character, or (utf8) in UTF-8.
    std::optional<std::string> read(const std::string& name, bool utf8);
    void write(const std::vector<std::pair<std::string, std::string>>& values, bool utf8);
    // Replaces the INI file with what `edit` makes of its text; throws
    // Error ("Failed to set data for '<name>'").
    void editFile(const std::string& name,
                  const std::function<std::string(std::string_view)>& edit);

    std::string m_iniFile;  // empty: the registry
};

// The user's INI file for the given XDG_CONFIG_HOME and HOME (either may be
// null or empty), found as QSettings finds it.
std::string userIniFile(const char* configHome, const char* home);

}  // namespace lorvane
