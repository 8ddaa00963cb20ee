#include "core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace lorvane::fs {

namespace {

FaultHook& faultHook() {
    static FaultHook hook;
    return hook;
}

TraceHook& traceHook() {
    static TraceHook hook;
    return hook;
}

std::size_t& writeLimit() {
    static std::size_t limit = 0;
    return limit;
}

// Fails the operation when the test hook asks for it.
void checkFault(Op op) {
    const FaultHook& hook = faultHook();
    if (hook && hook(op)) {
        switch (op) {
            case Op::Write:
            case Op::Sync:
            case Op::Close:
                throw IoError("Disk full");
            case Op::Open:
            case Op::Replace:
            case Op::Remove:
            case Op::Metadata:
            case Op::Lock:
            case Op::SyncFolder:
                throw IoError("File access denied");
        }
    }
}

ReadFaultHook& readFaultHook() {
    static ReadFaultHook hook;
    return hook;
}

void checkReadFault(const std::string& path, long long offset) {
    if (const ReadFaultHook& hook = readFaultHook(); hook && hook(path, offset))
        throw IoError("Input/output error");
}

void traced(Op op, const std::string& path, const std::string& to = {}) {
    if (const TraceHook& hook = traceHook())
        hook(op, path, to);
}

NameHook& nameHook() {
    static NameHook hook;
    return hook;
}

// A name for a new file beside `target` that is unlikely to be taken; the
// exclusive create tells whether it was.
std::string temporaryName(const std::string& target, int attempt) {
    if (const NameHook& hook = nameHook())
        return hook(target, attempt);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = target + ".lorvane-";
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// "a folder", "a device", ...
std::string kindText(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
            return "missing";
        case FileKind::Regular:
            return "a regular file";
        case FileKind::Link:
            return "a link";
        case FileKind::Folder:
            return "a folder";
        case FileKind::Device:
            return "a device";
        case FileKind::Pipe:
            return "a named pipe";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Other:
            break;
    }
    return "a special file";
}

constexpr int kNameAttempts = 100;

}  // namespace

void setFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

void setTraceHook(TraceHook hook) {
    traceHook() = std::move(hook);
}

void setTemporaryNames(NameHook hook) {
    nameHook() = std::move(hook);
}

void setReadFaultHook(ReadFaultHook hook) {
    readFaultHook() = std::move(hook);
}

void setWriteLimit(std::size_t bytes) {
    writeLimit() = bytes;
}

std::string errorText(int error) {
    switch (error) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
            return "Path not found";
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return "File access denied";
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return "Disk full";
        case EEXIST:
            return "File exists";
        default:
            return std::string("I/O error: ") + std::strerror(error);
    }
}

NotAFileError::NotAFileError(const std::string& path, FileKind kind)
    : IoError("\"" + path + "\" is " + kindText(kind) + ", not a regular file") {}

#ifdef _WIN32

namespace {

constexpr char kInvalidName[] = "Invalid file name";
constexpr char kInUse[] = "File in use by another program";

// Paths are UTF-8 inside the program and UTF-16 at the system: its ANSI
// functions could not name a file outside the ANSI code page. Bytes that are
// no UTF-8 name no file.
std::wstring wide(const std::string& path) {
    if (path.find('\0') != std::string::npos)
        throw IoError(kInvalidName);
    if (path.empty())
        return {};
    const int size = static_cast<int>(path.size());
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, nullptr, 0);
    if (n <= 0)
        throw IoError(kInvalidName);
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), size, text.data(), n);
    return text;
}

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

bool inUse(DWORD code) {
    // ReplaceFile says that it could not take the old file away when
    // another program holds it without sharing its deletion.
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

std::string systemErrorText(DWORD code) {
    if (inUse(code))
        return kInUse;
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
            return errorText(ENOENT);
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return errorText(ENOTDIR);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return errorText(EACCES);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return errorText(ENOSPC);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return errorText(EEXIST);
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return kInvalidName;
        case ERROR_FILENAME_EXCED_RANGE:
            return "File name too long";
        default:
            // The system's own number tells more than a generic text.
            return "I/O error " + std::to_string(code);
    }
}

[[noreturn]] void throwSystemError(DWORD code) {
    throw IoError(systemErrorText(code));
}

[[noreturn]] void throwLast() {
    throwSystemError(GetLastError());
}

// Another program (an indexer, a virus scanner, a backup) may hold a file
// for a moment without sharing it: what that blocks is tried again, waiting
// longer each time, for about two seconds before it counts as a failure.
// Returns whether `attempt` succeeded; GetLastError() then tells why not.
template <typename Attempt>
bool retryWhileInUse(Attempt attempt) {
    constexpr DWORD kPatience = 2000, kLongestWait = 250;  // milliseconds
    for (DWORD waited = 0, wait = 10;; waited += wait, wait = std::min(2 * wait, kLongestWait)) {
        if (attempt())
            return true;
        const DWORD code = GetLastError();
        if (!inUse(code) || waited >= kPatience)
            return false;
        Sleep(wait);
        SetLastError(code);
    }
}

// A file being replaced is missing for a moment where ReplaceFile moves it
// away before it moves the new one in (wine does so), and a save or a load
// that looks then would take a board that is being saved for one that is
// gone. A name that is not found is looked at again for a short while, so
// that a file that is really missing is reported only a little later.
template <typename Attempt>
bool retryWhileMissing(Attempt attempt) {
    constexpr DWORD kPatience = 70;  // milliseconds, 75 in all
    for (DWORD waited = 0, wait = 5;; waited += wait, wait *= 2) {
        if (attempt())
            return true;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND || waited >= kPatience)
            return false;
        Sleep(wait);
        SetLastError(code);
    }
}

HANDLE handleOf(void* h) {
    return static_cast<HANDLE>(h);
}

// Readers share everything, so that a file being read can still be
// replaced, and another program may keep writing a file that is only read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileKind kindOfAttributes(DWORD a) {
    if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileKind::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return FileKind::Folder;
    if (a & FILE_ATTRIBUTE_DEVICE)
        return FileKind::Device;
    return FileKind::Regular;
}

FileKind kindOfHandle(HANDLE h) {
    switch (GetFileType(h)) {
        case FILE_TYPE_DISK:
            return FileKind::Regular;
        case FILE_TYPE_PIPE:
            return FileKind::Pipe;
        case FILE_TYPE_CHAR:
            return FileKind::Device;
        default:
            return FileKind::Other;
    }
}

OVERLAPPED overlappedAt(long long offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    return ov;
}

std::size_t readHandleAt(HANDLE h, long long offset, char* buffer, std::size_t n) {
    OVERLAPPED ov = overlappedAt(offset);
    DWORD got = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!ReadFile(h, buffer, want, &got, &ov)) {
        if (GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        throwLast();
    }
    return got;
}

// A system call that fills a buffer of wide characters and returns the
// length, or the size it needs when the buffer is too small.
template <typename Fill>
std::wstring filled(Fill fill) {
    std::wstring text(MAX_PATH, L'\0');
    DWORD n = fill(text.data(), static_cast<DWORD>(text.size()));
    if (n >= text.size()) {
        text.resize(n);
        n = fill(text.data(), static_cast<DWORD>(text.size()));
    }
    if (n == 0 || n >= text.size())
        return {};
    text.resize(n);
    return text;
}

// The path with its folder spelt out: some implementations of ReplaceFile
// take the folder from the name given and fail for a bare file name.
std::wstring fullPath(const std::wstring& path) {
    std::wstring full = filled([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    return full.empty() ? path : full;
}

// The path the system reached the file by, every link followed, without the
// prefix of the system's own name space; empty when it cannot be opened.
std::wstring finalPath(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::wstring real = filled([&](wchar_t* buffer, DWORD size) {
        return GetFinalPathNameByHandleW(h, buffer, size, FILE_NAME_NORMALIZED);
    });
    CloseHandle(h);
    if (real.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + real.substr(8);
    if (real.rfind(L"\\\\?\\", 0) == 0)
        return real.substr(4);
    return real;
}

// What the name stands for, the name itself looked at.
DWORD attributesOf(const std::string& path) {
    return GetFileAttributesW(wide(path).c_str());
}

// The same, for a name that ought to be there: one being replaced is waited for.
DWORD attributesOfPresent(const std::wstring& name) {
    DWORD a = INVALID_FILE_ATTRIBUTES;
    retryWhileMissing(
        [&] { return (a = GetFileAttributesW(name.c_str())) != INVALID_FILE_ATTRIBUTES; });
    return a;
}

}  // namespace

FileKind kindOf(const std::string& path) {
    DWORD a = attributesOfPresent(wide(path));
    if (a == INVALID_FILE_ATTRIBUTES) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND)
            return FileKind::Missing;
        throwSystemError(e);
    }
    return kindOfAttributes(a);
}

InputFile::InputFile(const std::string& path, ReadObserver* observer, bool noFollow)
    : m_path(path), m_observer(observer) {
    const std::wstring name = wide(path);
    DWORD a = attributesOfPresent(name);
    if (a != INVALID_FILE_ATTRIBUTES) {
        FileKind kind = kindOfAttributes(a);
        if (kind == FileKind::Link && !noFollow)
            kind = FileKind::Regular;  // the handle tells what it leads to
        if (kind != FileKind::Regular)
            throw NotAFileError(path, kind);
    }
    HANDLE h = INVALID_HANDLE_VALUE;
    auto open = [&] {
        h = CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                        FILE_FLAG_SEQUENTIAL_SCAN | (noFollow ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                        nullptr);
        return h != INVALID_HANDLE_VALUE;
    };
    // A name that was there a moment ago may be in the midst of a replace;
    // one already waited for is not waited for twice.
    if (!(a != INVALID_FILE_ATTRIBUTES ? retryWhileMissing(open) : open()))
        throwLast();
    FileKind kind = kindOfHandle(h);
    BY_HANDLE_FILE_INFORMATION info;
    if (kind == FileKind::Regular && GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        kind = FileKind::Folder;
    if (kind != FileKind::Regular) {
        CloseHandle(h);
        throw NotAFileError(path, kind);
    }
    m_handle = h;
}

InputFile::~InputFile() {
    if (m_handle)
        CloseHandle(handleOf(m_handle));
}

std::size_t InputFile::read(char* buffer, std::size_t n) {
    checkReadFault(m_path, m_position);
    std::size_t got = readHandleAt(handleOf(m_handle), m_position, buffer, n);
    if (m_observer && got > 0)
        m_observer->seen(*this, m_position, buffer, got);
    m_position += static_cast<long long>(got);
    return got;
}

std::size_t InputFile::readAt(long long offset, char* buffer, std::size_t n) const {
    checkReadFault(m_path, offset);
    return readHandleAt(handleOf(m_handle), offset, buffer, n);
}

long long InputFile::size() const {
    LARGE_INTEGER s;
    if (!GetFileSizeEx(handleOf(m_handle), &s))
        throwLast();
    return s.QuadPart;
}

void InputFile::seek(long long position) {
    m_position = position;
}

void InputFile::lock() {
    // One byte far past any end: other savers wait for it, while readers,
    // whose ranges a lock on the content would refuse, go on reading.
    OVERLAPPED ov = overlappedAt(0x7FFFFFFFFFFFFFFELL);
    if (!LockFileEx(handleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) {
        if (GetLastError() == ERROR_NOT_SUPPORTED || GetLastError() == ERROR_INVALID_FUNCTION)
            return;
        throwLast();
    }
    traced(Op::Lock, m_path);
}

bool InputFile::isAt(const std::string& path) const {
    HANDLE h = CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION here, there;
    bool same = GetFileInformationByHandle(handleOf(m_handle), &here) &&
                GetFileInformationByHandle(h, &there) &&
                here.dwVolumeSerialNumber == there.dwVolumeSerialNumber &&
                here.nFileIndexHigh == there.nFileIndexHigh &&
                here.nFileIndexLow == there.nFileIndexLow;
    CloseHandle(h);
    return same;
}

bool InputFile::readOnly() const {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handleOf(m_handle), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    checkFault(Op::Open);
    FileKind kind = kindOf(path);
    if (kind != FileKind::Missing && kind != FileKind::Regular)
        throw NotAFileError(path, kind);
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throwLast();
    if (FileKind k = kindOfHandle(h); k != FileKind::Regular) {
        CloseHandle(h);
        throw NotAFileError(path, k);
    }
    m_handle = h;
    if (!SetEndOfFile(h))
        throwLast();
    traced(Op::Open, path);
}

std::unique_ptr<OutputFile> OutputFile::createBeside(const std::string& target, bool) {
    checkFault(Op::Open);
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<OutputFile> out(new OutputFile());
        out->m_path = temporaryName(target, attempt);
        // CREATE_NEW fails for any name that is taken; not following a
        // reparse point keeps a dangling link from creating its target.
        // The file's attributes are set when it takes over the old file's.
        HANDLE h = CreateFileW(wide(out->m_path).c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0,
                               nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            out->m_handle = h;
            traced(Op::Open, out->m_path);
            return out;
        }
        DWORD e = GetLastError();
        if ((e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) || attempt == kNameAttempts)
            throwSystemError(e);
    }
}

OutputFile::~OutputFile() {
    if (m_handle)
        CloseHandle(handleOf(m_handle));
}

void OutputFile::write(const char* data, std::size_t n) {
    checkFault(Op::Write);
    while (n > 0) {
        std::size_t ask = std::min<std::size_t>(n, 1u << 30);
        if (writeLimit())
            ask = std::min(ask, writeLimit());
        DWORD done = 0;
        if (!WriteFile(handleOf(m_handle), data, static_cast<DWORD>(ask), &done, nullptr))
            throwLast();
        if (done == 0)
            throw IoError(errorText(ENOSPC));
        data += done;
        n -= done;
        m_written += done;
    }
    traced(Op::Write, m_path);
}

void OutputFile::finish() {
    checkFault(Op::Sync);
    if (!FlushFileBuffers(handleOf(m_handle)))
        throwLast();
    traced(Op::Sync, m_path);
    checkFault(Op::Close);
    HANDLE h = handleOf(std::exchange(m_handle, nullptr));
    if (!CloseHandle(h))
        throwLast();
    traced(Op::Close, m_path);
}

// The old file's attributes (hidden, system, archive, not indexed ...) are
// set here; the replace itself (ReplaceFile) carries its access control
// lists, creation time and other streams over.
void copyMetadata(const InputFile& from, OutputFile& to) {
    checkFault(Op::Metadata);
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handleOf(from.m_handle), &info))
        throwLast();
    // Only what a program may set; a read-only file is never replaced.
    constexpr DWORD kSettable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_TEMPORARY;
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = info.dwFileAttributes & kSettable;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(handleOf(to.m_handle), FileBasicInfo, &basic, sizeof basic))
        throwLast();
    traced(Op::Metadata, to.path());
}

std::string followLinks(const std::string& path) {
    // Where the name leads, against where it stands: they differ when the
    // name is a link (a symbolic link, a junction), and the file to replace
    // is then the one it leads to, so that the link stays a link.
    const std::wstring name = wide(path);
    const std::wstring real = finalPath(name);
    if (real.empty())
        return path;  // a dangling link: opening it gives the proper error
    const std::wstring given = fullPath(name);
    if (CompareStringOrdinal(real.c_str(), static_cast<int>(real.size()), given.c_str(),
                             static_cast<int>(given.size()), TRUE) == CSTR_EQUAL)
        return path;
    return utf8(real);
}

void replace(const std::string& from, const std::string& to) {
    checkFault(Op::Replace);
    const std::wstring source = fullPath(wide(from)), target = fullPath(wide(to));
    // ReplaceFile keeps the identity, attributes and access control lists
    // of the file it replaces, and works while other readers hold it open
    // (sharing delete access, as ours do). A missing target is a new name.
    // Whether another program holds the file without sharing its deletion
    // is asked first: some implementations of ReplaceFile leave a temporary
    // file behind for each attempt that fails so.
    bool done = retryWhileInUse([&] {
        HANDLE h = CreateFileW(target.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                                REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
        }
        return GetLastError() == ERROR_FILE_NOT_FOUND &&
               MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    });
    if (!done)
        throwLast();
    traced(Op::Replace, from, to);
}

bool moveIfFree(const std::string& from, const std::string& to) {
    if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        DWORD e = GetLastError();
        if (e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS)
            return false;
        throwSystemError(e);
    }
    traced(Op::Replace, from, to);
    return true;
}

void remove(const std::string& path) {
    checkFault(Op::Remove);
    if (!DeleteFileW(wide(path).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        throwLast();
    traced(Op::Remove, path);
}

bool exists(const std::string& path) {
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path) {
    DWORD a = attributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

#else

namespace {

FileKind kindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISLNK(mode))
        return FileKind::Link;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

// Opens for reading or writing, never waiting on a pipe or a device, and
// refuses anything that is not a regular file; the descriptor it returns
// blocks as usual.
int openRegular(const std::string& path, int flags, bool noFollow) {
    // Looked at before it is opened: opening a device can do something.
    struct stat st;
    if ((noFollow ? ::lstat : ::stat)(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw NotAFileError(path, kindOfMode(st.st_mode));
    int fd =
        ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0), 0666);
    if (fd < 0) {
        if (errno == ELOOP && noFollow)
            throw NotAFileError(path, FileKind::Link);
        throw IoError(errorText(errno));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int error = errno;
        bool regular = S_ISREG(st.st_mode);
        ::close(fd);
        if (regular)
            throw IoError(errorText(error));
        throw NotAFileError(path, kindOfMode(st.st_mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

void syncFolder(const std::string& path) {
    std::string dir = folderOf(path);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return;
    // Some file systems cannot sync a folder; the rename is done either way.
    if (::fsync(dfd) == 0)
        traced(Op::SyncFolder, dir);
    ::close(dfd);
}

#ifdef __linux__

// The NUL-separated names of the file's extended attributes.
std::string attributeNames(int fd) {
    std::string names;
    for (;;) {
        ssize_t n = ::flistxattr(fd, nullptr, 0);
        if (n <= 0)
            return {};  // none, or a file system without them
        names.resize(static_cast<std::size_t>(n));
        n = ::flistxattr(fd, names.data(), names.size());
        if (n >= 0) {
            names.resize(static_cast<std::size_t>(n));
            return names;
        }
        if (errno != ERANGE)
            throw IoError(errorText(errno));
    }
}

std::optional<std::string> attribute(int fd, const char* name) {
    std::string value;
    for (;;) {
        ssize_t n = ::fgetxattr(fd, name, nullptr, 0);
        if (n < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(n));
        n = ::fgetxattr(fd, name, value.data(), value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

template <typename Each>
void forEachName(const std::string& names, Each each) {
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        each(name);
    }
}

// The new file gets exactly the attributes of the old one: its own (such as
// an access list inherited from the folder) give way where they may.
void copyAttributes(int from, int to) {
    const std::string wanted = attributeNames(from);
    forEachName(attributeNames(to), [&](const char* name) {
        if (!attribute(from, name))
            ::fremovexattr(to, name);
    });
    forEachName(wanted, [&](const char* name) {
        std::optional<std::string> value = attribute(from, name);
        if (!value || attribute(to, name) == value)
            return;
        if (::fsetxattr(to, name, value->data(), value->size(), 0) != 0)
            throw IoError(errorText(errno) + " (attribute " + name + ")");
    });
}

#endif

}  // namespace

FileKind kindOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return FileKind::Missing;
        throw IoError(errorText(errno));
    }
    return kindOfMode(st.st_mode);
}

InputFile::InputFile(const std::string& path, ReadObserver* observer, bool noFollow)
    : m_fd(openRegular(path, O_RDONLY, noFollow)), m_path(path), m_observer(observer) {
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

InputFile::~InputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputFile::read(char* buffer, std::size_t n) {
    checkReadFault(m_path, m_position);
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, n);
        if (got >= 0) {
            if (m_observer && got > 0)
                m_observer->seen(*this, m_position, buffer, static_cast<std::size_t>(got));
            m_position += got;
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR)
            throw IoError(errorText(errno));
    }
}

std::size_t InputFile::readAt(long long offset, char* buffer, std::size_t n) const {
    checkReadFault(m_path, offset);
    for (;;) {
        ssize_t got = ::pread(m_fd, buffer, n, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throw IoError(errorText(errno));
    }
}

long long InputFile::size() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        throw IoError(errorText(errno));
    return st.st_size;
}

void InputFile::seek(long long position) {
    if (::lseek(m_fd, position, SEEK_SET) < 0)
        throw IoError(errorText(errno));
    m_position = position;
}

void InputFile::lock() {
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        // A file system that keeps no locks: the content check before the
        // replace still refuses what another save changed.
        if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL)
            return;
        throw IoError(errorText(errno));
    }
    traced(Op::Lock, m_path);
}

bool InputFile::isAt(const std::string& path) const {
    struct stat here, there;
    return ::fstat(m_fd, &here) == 0 && ::stat(path.c_str(), &there) == 0 &&
           here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

bool InputFile::readOnly() const {
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(m_path.c_str(), W_OK) != 0;
}

// Syncs the data of a file written so far, when asked, on a thread of its
// own while the rest is written, so that the sync that makes the text count
// has only the last few megabytes left. A hint to start the writeback
// alone does not do that where each sync also flushes a write cache in
// proportion to what was written since the last one, as a virtual
// machine's disk often does. The first failure is kept for finish(): a
// failed sync is not always reported again by the next one.
class OutputFile::SideSync {
  public:
    explicit SideSync(int fd) : m_fd(fd), m_thread([this] { run(); }) {}
    ~SideSync() { stop(); }
    SideSync(const SideSync&) = delete;
    SideSync& operator=(const SideSync&) = delete;

    void ask() {
        {
            std::lock_guard lock(m_mutex);
            m_asked = true;
        }
        m_changed.notify_one();
    }
    // Ends the thread once a sync under way is done, and returns the errno
    // of the first sync that failed, or 0. Asked any earlier, a sync still
    // running would fail unseen, and the final sync need not fail again.
    int stop() {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_changed.notify_one();
            m_thread.join();
        }
        return m_error;
    }

  private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_asked || m_stop; });
            if (m_stop)
                return;
            m_asked = false;
            lock.unlock();
            const int failed = ::fdatasync(m_fd) == 0 ? 0 : errno;
            lock.lock();
            // As in finish(): a file system that cannot sync is no failure.
            if (failed != 0 && failed != EINVAL && failed != EROFS && m_error == 0)
                m_error = failed;
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_asked = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;  // last: it starts once the rest is there
};

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    checkFault(Op::Open);
    // A link is not followed: one planted at the output's name would make
    // the output overwrite whatever it points to.
    m_fd = openRegular(path, O_WRONLY | O_CREAT, true);
    if (::ftruncate(m_fd, 0) != 0)
        throw IoError(errorText(errno));
    traced(Op::Open, path);
}

std::unique_ptr<OutputFile> OutputFile::createBeside(const std::string& target, bool privateMode) {
    checkFault(Op::Open);
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<OutputFile> out(new OutputFile());
        out->m_path = temporaryName(target, attempt);
        out->m_fd =
            ::open(out->m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   privateMode ? 0600 : 0666);
        if (out->m_fd >= 0) {
            traced(Op::Open, out->m_path);
            return out;
        }
        if (errno != EEXIST || attempt == kNameAttempts)
            throw IoError(errorText(errno));
    }
}

OutputFile::~OutputFile() {
    m_sideSync.reset();  // before the descriptor it syncs is closed
    if (m_fd >= 0)
        ::close(m_fd);
}

void OutputFile::write(const char* data, std::size_t n) {
    checkFault(Op::Write);
    while (n > 0) {
        std::size_t ask = writeLimit() ? std::min(n, writeLimit()) : n;
        ssize_t done = ::write(m_fd, data, ask);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(errorText(errno));
        }
        if (done == 0)
            throw IoError(errorText(ENOSPC));
        data += done;
        n -= static_cast<std::size_t>(done);
        m_written += done;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    // Start writing the data out while the rest is produced, so that the
    // sync in finish() has little left to wait for. Only a hint: finish()
    // reports any failure.
    constexpr long long kWritebackStep = 8 << 20;
    if (m_written - m_writeback >= kWritebackStep) {
        ::sync_file_range(m_fd, m_writeback, m_written - m_writeback, SYNC_FILE_RANGE_WRITE);
        m_writeback = m_written;
        if (!m_sideSync) {
            try {
                m_sideSync = std::make_unique<SideSync>(m_fd);
            } catch (const std::system_error&) {
                // No thread: the final sync does it all, as it would anyway.
            }
        }
        if (m_sideSync)
            m_sideSync->ask();
    }
#endif
    traced(Op::Write, m_path);
}

void OutputFile::finish() {
    checkFault(Op::Sync);
    if (m_sideSync) {
        const int failed = m_sideSync->stop();
        m_sideSync.reset();
        if (failed != 0)
            throw IoError(errorText(failed));
    }
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        throw IoError(errorText(errno));
    traced(Op::Sync, m_path);
    checkFault(Op::Close);
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throw IoError(errorText(errno));
    traced(Op::Close, m_path);
}

void copyMetadata(const InputFile& from, OutputFile& to) {
    checkFault(Op::Metadata);
    struct stat st, now;
    if (::fstat(from.m_fd, &st) != 0 || ::fstat(to.m_fd, &now) != 0)
        throw IoError(errorText(errno));
    mode_t mode = st.st_mode & 07777;
    if (now.st_uid != st.st_uid || now.st_gid != st.st_gid) {
        // Only a privileged process may give a file away; anyone may give
        // it a group of their own. A set-id bit without its owner or group
        // would hand the saver's rights to whoever runs the file.
        if (::fchown(to.m_fd, st.st_uid, st.st_gid) != 0) {
            mode &= static_cast<mode_t>(~S_ISUID);
            if (::fchown(to.m_fd, static_cast<uid_t>(-1), st.st_gid) != 0)
                mode &= static_cast<mode_t>(~S_ISGID);
        }
    }
#ifdef __linux__
    copyAttributes(from.m_fd, to.m_fd);
#endif
    // Set last: a change of owner clears the set-id bits, and an access list
    // carries the group bits.
    if (::fstat(to.m_fd, &now) != 0)
        throw IoError(errorText(errno));
    if ((now.st_mode & 07777) != mode && ::fchmod(to.m_fd, mode) != 0)
        throw IoError(errorText(errno));
    traced(Op::Metadata, to.m_path);
}

std::string followLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n;
        while ((n = ::readlink(at.c_str(), target.data(), target.size())) >=
               static_cast<ssize_t>(target.size()))
            target.resize(target.size() * 2);
        if (n <= 0)
            return at;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() == '/' || at.find('/') == std::string::npos)
            at = target;
        else
            at = at.substr(0, at.find_last_of('/') + 1) + target;
    }
    throw IoError(errorText(ELOOP));
}

void replace(const std::string& from, const std::string& to) {
    checkFault(Op::Replace);
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw IoError(errorText(errno));
    traced(Op::Replace, from, to);
    syncFolder(to);
}

bool moveIfFree(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            return false;
        if (errno != EINVAL && errno != ENOSYS)
            throw IoError(errorText(errno));
        // A file system without that kind of rename: a second link fails
        // just the same where the name is taken.
        if (::link(from.c_str(), to.c_str()) != 0) {
            if (errno == EEXIST)
                return false;
            throw IoError(errorText(errno));
        }
        ::unlink(from.c_str());
    }
    traced(Op::Replace, from, to);
    syncFolder(to);
    return true;
}

void remove(const std::string& path) {
    checkFault(Op::Remove);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw IoError(errorText(errno));
    traced(Op::Remove, path);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

#endif

}  // namespace lorvane::fs
