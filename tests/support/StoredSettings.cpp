/*
 * Gives a test an empty settings store, lets it plant and read back a postfix, and clears up
 * afterwards. The constructor picks the store once by cliIsWindows(), and from then on m_lock
 * tells which one is in use: a descriptor of 0 or more means wine's registry, -1 the INI file
 * under m_dir. The registry is reached through wine's reg tool, the INI file directly. Programs
 * must be started after construction to inherit the changed XDG_CONFIG_HOME.
 */
#include "support/StoredSettings.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/RunCli.h"

namespace lorvane::test {

namespace {

const char* const kKey = "HKCU\\Software\\Harbenor\\Lorvane";

std::string iniFile(const TempDir& dir) {
    return dir.file("Harbenor/Lorvane.conf");
}

// wine's reg tool; its output, or nothing when it fails.
std::optional<std::string> reg(const std::vector<std::string>& args) {
    CliResult r = runWine(args);
    if (r.exitCode != 0)
        return std::nullopt;
    return r.out;
}

}  // namespace

StoredSettings::StoredSettings() {
    if (cliIsWindows()) {
        const char* prefix = std::getenv("WINEPREFIX");
        std::string lock = std::string(prefix ? prefix : "/tmp") + "/lorvane-settings.lock";
        // An flock lasts until the last copy of its descriptor is closed. O_CLOEXEC keeps the
        // programs started from holding a copy, and so the lock, after this object has gone.
        m_lock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock < 0 || ::flock(m_lock, LOCK_EX) != 0)
            throw std::runtime_error("cannot lock " + lock);
        // The result is ignored, because reg also fails when there is no key to delete.
        reg({"reg", "delete", kKey, "/f"});
        return;
    }
    // Copied into a string because setenv may invalidate the pointer. An unset variable leaves
    // m_oldHome empty, which the destructor tells apart from one set to "".
    if (const char* old = getenv("XDG_CONFIG_HOME"))
        m_oldHome = old;
    setenv("XDG_CONFIG_HOME", m_dir.path().string().c_str(), 1);
}

StoredSettings::~StoredSettings() {
    if (m_lock >= 0) {
        // The key goes while the lock is still held; after the close, another test may already be
        // storing its own values there.
        reg({"reg", "delete", kKey, "/f"});
        ::close(m_lock);
        return;
    }
    if (m_oldHome)
        setenv("XDG_CONFIG_HOME", m_oldHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

void StoredSettings::storePostfix(const std::string& postfix) {
    if (m_lock >= 0) {
        if (!reg({"reg", "add", kKey, "/v", "Postfix", "/t", "REG_SZ", "/d", postfix, "/f"}))
            throw std::runtime_error("cannot store the postfix in the registry");
        return;
    }
    std::filesystem::create_directories(m_dir.path() / "Harbenor");
    // This replaces the whole file and writes the postfix raw, so one with characters special to
    // INI text must come already escaped.
    writeFile(iniFile(m_dir), "[General]\nPostfix=" + postfix + "\n");
}

std::optional<std::string> StoredSettings::postfix() const {
    // A line "Postfix=XY" of the file; "    Postfix    REG_SZ    XY" from reg.
    std::string text, marker;
    if (m_lock >= 0) {
        text = reg({"reg", "query", kKey, "/v", "Postfix"}).value_or("");
        marker = "REG_SZ";
    } else {
        text = snapshot();
        marker = "Postfix=";
    }
    std::size_t at = text.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    // In "[General]\nPostfix=AB\n" the marker is at 10, the value starts at 10 + 8 = 18 and the
    // line end is at 20, which gives two characters, "AB". For an empty value followed by a line
    // end, both searches stop at that line end and the result is "".
    at = text.find_first_not_of(' ', at + marker.size());
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

std::string StoredSettings::snapshot() const {
    if (m_lock >= 0) {
        // The value lines; the key itself may exist empty, as QSettings
        // creates it when it only reads.
        std::istringstream out(reg({"reg", "query", kKey}).value_or(""));
        std::string values;
        for (std::string line; std::getline(out, line);) {
            // reg prints the key's name at the left margin and its values indented by four blanks,
            // so this drops the name and the empty lines.
            if (line.rfind("    ", 0) == 0)
                values += line + "\n";
        }
        return values.empty() ? "<none>" : values;
    }
    const std::string file = iniFile(m_dir);
    return std::filesystem::exists(file) ? readFile(file) : std::string("<none>");
}

}  // namespace lorvane::test
