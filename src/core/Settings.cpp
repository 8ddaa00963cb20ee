/*
 * Keeps named string values between runs, in the Windows registry or in an INI file, and reads
 * them back. Reads and writes share one pair of methods that take a flag for the encoding, and on
 * Windows an empty m_iniFile selects the registry. A change to the INI file goes through editFile,
 * which resolves the path, loads the whole text, passes it to an edit function and replaces the
 * file by way of a temporary one if the text differs. Nothing is cached: each call goes back to
 * the store. A failure to store throws Error, while a store that cannot be read gives no value.
 */
#include "core/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>

#include "core/Error.h"
#include "core/IniText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

// The settings file is written with system calls of its own rather than
// through the file-system seam: the seam's writes are the fault points of a
// command's work on the user's files, and the stored value is a separate
// store (the registry on Windows) that those faults must not reach.

namespace lorvane {

namespace {

namespace sfs = std::filesystem;

// Paths are UTF-8 inside the program; a path made of a plain string would
// be taken in the ANSI code page on Windows.
sfs::path pathOf(const std::string& utf8) {
    return sfs::path(std::u8string(utf8.begin(), utf8.end()));
}

Error invalidType(const std::string& name) {
    return Error(formatMessage("Invalid data type for '%s'", name));
}
Error notStored(const std::string& name) {
    return Error(formatMessage("Failed to set data for '%s'", name));
}

// The file's bytes: empty when there is no file, nothing when there is one
// but it cannot be read.
std::optional<std::string> fileText(const sfs::path& path) {
    // The error_code keeps status() from throwing. When it fails for a reason other than a missing
    // file, the type is neither not_found nor regular, so the caller gets nullopt and not an empty
    // text.
    std::error_code ec;
    sfs::file_status status = sfs::status(path, ec);
    if (status.type() == sfs::file_type::not_found)
        return std::string();
    if (status.type() != sfs::file_type::regular)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also leaves the text empty. Passing that on would make editFile
    // take it for a missing file and replace it, losing its other values.
    if (!in.is_open() || in.bad())
        return std::nullopt;
    return text;
}

// A name beside the target that no file has yet; the caller creates it
// exclusively and asks again when another process was quicker.
sfs::path temporaryBeside(const sfs::path& target) {
    static std::random_device entropy;
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix = ".";
    for (int i = 0; i < 8; ++i)
        suffix += kDigits[entropy() % 36];
    // The suffix is added to the full path, so the new file lies in the target's own folder and
    // the later rename need not cross file systems: a.conf becomes, for example, a.conf.k3x09abz.
    sfs::path temporary = target;
    temporary += suffix;
    return temporary;
}

constexpr int kNameAttempts = 16;

#ifdef _WIN32

// Writes the text to a new file and moves it over the target only when every earlier step has
// succeeded, so a failed write does not touch the old file.
bool replaceWith(const sfs::path& target, const std::string& text) {
    sfs::path temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int i = 0; file == INVALID_HANDLE_VALUE && i < kNameAttempts; ++i) {
        temporary = temporaryBeside(target);
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name that is already taken is worth another try; an error such as a missing
        // folder would come back with every name.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The count written is compared with the full size, so a text too long for a DWORD fails here
    // and is not stored cut short.
    bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    // CloseHandle stands first so that the handle is closed after a failed write too. It has to be
    // closed before the move, because it was opened without sharing and would block the rename.
    ok = CloseHandle(file) && ok;
    ok = ok && MoveFileExW(temporary.c_str(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}

// Each byte becomes the code unit of the same number. The step through unsigned char matters where
// char is signed: 0xE9 becomes 0x00E9 and not 0xFFE9, so readRegistryString can turn it back into
// one byte.
std::wstring widened(std::string_view bytes) {
    std::wstring wide;
    for (char c : bytes)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// The first call has no buffer and returns the length in UTF-16 units; the second fills the
// string. Empty input returns early because the conversion treats a length of 0 as an error.
std::wstring fromUtf8(const std::string& utf8) {
    if (utf8.empty())
        return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string toUtf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

// The program's key, opened for reading and writing values and created when
// it is missing.
class RegistryKey {
  public:
    // A key that cannot be opened leaves m_key null and does not throw, so the functions below
    // test get() first: reading then gives no value, writing and removing throw.
    RegistryKey() {
        std::wstring path =
            L"Software\\" + widened(kOrganizationName) + L"\\" + widened(kApplicationName);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key,
                            nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~RegistryKey() {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copy would close the same handle a second time.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return m_key; }

  private:
    HKEY m_key = nullptr;
};

// The value as one byte per character, or in UTF-8.
std::optional<std::string> readRegistryString(const std::string& name, bool utf8) {
    RegistryKey key;
    if (!key.get())
        return std::nullopt;
    std::wstring valueName = widened(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw invalidType(name);
    // Room for one unit more than reported. For "ab" stored with its terminator, size is 6, so
    // data gets 4 units and size becomes 8; the second query sets size to 6, resize leaves 3 units
    // and the loop below leaves 2.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size / sizeof(wchar_t));
    // The registry does not enforce a terminator, so a string may come with none or several.
    while (!data.empty() && data.back() == L'\0')
        data.pop_back();
    if (utf8)
        return toUtf8(data);
    std::string text;
    for (wchar_t c : data)
        text += c <= 0xFF ? static_cast<char>(c) : '?';
    return text;
}

void writeRegistryString(const std::string& name, const std::string& value, bool utf8) {
    RegistryKey key;
    std::wstring data = utf8 ? fromUtf8(value) : widened(value);
    // The size is in bytes and counts the terminator that c_str() supplies: "ab" gives (2 + 1) * 2
    // = 6.
    auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (!key.get() ||
        RegSetValueExW(key.get(), widened(name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(data.c_str()), bytes) != ERROR_SUCCESS ||
        RegFlushKey(key.get()) != ERROR_SUCCESS)
        throw notStored(name);
}

void removeRegistryValue(const std::string& name) {
    RegistryKey key;
    if (!key.get())
        throw notStored(name);
    LSTATUS status = RegDeleteValueW(key.get(), widened(name).c_str());
    // A value that is already missing counts as removed.
    if ((status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) ||
        RegFlushKey(key.get()) != ERROR_SUCCESS)
        throw notStored(name);
}

#else

// write() may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated; a result of 0 counts as failure, since repeating it might never
// end.
bool writeAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t done = ::write(fd, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    return true;
}

bool replaceWith(const sfs::path& target, const std::string& text) {
    struct stat old;
    // The old mode has to be read before the rename, after which the target's name leads to the
    // new file.
    bool existed = ::stat(target.c_str(), &old) == 0;
    sfs::path temporary;
    int fd = -1;
    for (int i = 0; fd < 0 && i < kNameAttempts; ++i) {
        temporary = temporaryBeside(target);
        // O_EXCL makes a taken name fail with EEXIST, so no existing file is opened by mistake.
        // The umask cuts the mode given here, which is why an old mode is set afterwards with
        // fchmod.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    // A new file gets the mode QSettings gives one (0666 less the umask);
    // an existing one keeps its own.
    bool ok = (!existed || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, text) &&
              (::fsync(fd) == 0 || errno == EINVAL);
    // close() runs even after a failure, and its own error counts, since some file systems report
    // a failed write only then.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the new directory entry durable as well.
    int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename has already happened, so failing to open or sync the folder does not change the
    // result.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

#endif

}  // namespace

// Null and empty are treated alike. A configHome of /cfg is used as it is; without one, a home of
// /u gives /u/.config, and no home gives /.config.
std::string userIniFile(const char* configHome, const char* home) {
    std::string folder;
    if (configHome && *configHome) {
        folder = configHome;
    } else {
        // An empty HOME stands for the root folder, as it does for Qt.
        folder = home && *home ? home : "";
        folder += "/.config";
    }
    return folder + "/" + kOrganizationName + "/" + kApplicationName + ".conf";
}

#ifdef _WIN32
// Leaves m_iniFile empty, which is the sign for the registry in read, write and remove.
Settings::Settings() = default;
#else
Settings::Settings()
    : m_iniFile(userIniFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {}
#endif

Settings::Settings(std::string iniFile) : m_iniFile(std::move(iniFile)) {}

std::optional<std::string> Settings::read(const std::string& name, bool utf8) {
#ifdef _WIN32
    if (m_iniFile.empty())
        return readRegistryString(name, utf8);
#endif
    // A file that cannot be read holds no value, as for QSettings.
    std::optional<std::string> text = fileText(pathOf(m_iniFile));
    if (!text)
        return std::nullopt;
    std::optional<ini::Value> value = utf8 ? ini::findText(*text, name) : ini::find(*text, name);
    if (!value)
        return std::nullopt;
    // A missing name gives nullopt, but a name whose value is not a string throws, so callers can
    // tell the two apart.
    if (!value->isString)
        throw invalidType(name);
    return value->text;
}

void Settings::write(const std::vector<std::pair<std::string, std::string>>& values, bool utf8) {
    if (values.empty())
        return;
#ifdef _WIN32
    if (m_iniFile.empty()) {
        for (const auto& [name, value] : values)
            writeRegistryString(name, value, utf8);
        return;
    }
#endif
    // Each pass edits the result of the one before, and only the final text goes to the file, so
    // it is replaced at most once. An error names the first value, whichever of them are being
    // stored.
    editFile(values.front().first, [&](std::string_view text) {
        std::string edited(text);
        for (const auto& [name, value] : values)
            edited =
                utf8 ? ini::withText(edited, name, value) : ini::withValue(edited, name, value);
        return edited;
    });
}

std::optional<std::string> Settings::readString(const std::string& name) {
    return read(name, false);
}

void Settings::writeString(const std::string& name, const std::string& value) {
    write({{name, value}}, false);
}

std::optional<std::string> Settings::readText(const std::string& name) {
    return read(name, true);
}

void Settings::writeTexts(const std::vector<std::pair<std::string, std::string>>& values) {
    write(values, true);
}

void Settings::remove(const std::string& name) {
#ifdef _WIN32
    if (m_iniFile.empty())
        return removeRegistryValue(name);
#endif
    editFile(name, [&](std::string_view text) { return ini::withoutValue(text, name); });
}

void Settings::editFile(const std::string& name,
                        const std::function<std::string(std::string_view)>& edit) {
    // Through a link, to the file it names.
    std::error_code ec;
    // The rename in replaceWith would otherwise replace the link itself and leave the file behind
    // it unchanged. weakly_canonical also accepts a path whose last parts do not exist yet.
    sfs::path target = sfs::weakly_canonical(pathOf(m_iniFile), ec);
    if (ec)
        target = pathOf(m_iniFile);
    if (target.has_parent_path())
        sfs::create_directories(target.parent_path(), ec);
    std::optional<std::string> text = fileText(target);
    if (!text)
        throw notStored(name);
    std::string edited = edit(*text);
    // An edit that changes nothing skips the write, so the file is left untouched.
    if (edited != *text && !replaceWith(target, edited))
        throw notStored(name);
}

}  // namespace lorvane
