#pragma once
// The settings the command-line program under test keeps (the postfix
// sequence), held in a place of the test's own while the object lives.

#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace lorvane::test {

// For a Linux build: an empty XDG_CONFIG_HOME of its own, which the programs
// started inherit. For a Windows build under wine: the registry key
// HKCU\Software\Harbenor\Lorvane of wine's prefix, emptied first and
// removed after; the prefix is shared, so such tests take turns.
class StoredSettings {
  public:
    StoredSettings();
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    void storePostfix(const std::string& postfix);
    std::optional<std::string> postfix() const;
    // All the values stored, as the store holds them; "<none>" for none.
    std::string snapshot() const;

  private:
    TempDir m_dir;
    std::optional<std::string> m_oldHome;
    int m_lock = -1;
};

}  // namespace lorvane::test
