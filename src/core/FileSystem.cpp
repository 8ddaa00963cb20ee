#include "core/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/Error.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lorvane::fs {

namespace {

FaultHook& faultHook() {
    static FaultHook hook;
    return hook;
}

// Fails the operation when the test hook asks for it.
void checkFault(Op op) {
    const FaultHook& hook = faultHook();
    if (hook && hook(op)) {
        switch (op) {
            case Op::Open:
                throw IoError("File access denied");
            case Op::Write:
            case Op::Sync:
            case Op::Close:
                throw IoError("Disk full");
            case Op::Replace:
            case Op::Remove:
                throw IoError("File access denied");
        }
    }
}

}  // namespace

void setFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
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
        default:
            return std::string("I/O error: ") + std::strerror(error);
    }
}

#ifdef _WIN32

namespace {
int lastErrno() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return ENOENT;
        case ERROR_PATH_NOT_FOUND:
            return ENOTDIR;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}
}  // namespace

InputFile::InputFile(const std::string& path) : m_path(path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw IoError(errorText(lastErrno()));
    m_handle = h;
}
InputFile::~InputFile() {
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}
std::size_t InputFile::read(char* buffer, std::size_t n) {
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(m_handle), buffer, static_cast<DWORD>(n), &got, nullptr))
        throw IoError(errorText(lastErrno()));
    return got;
}
long long InputFile::size() const {
    LARGE_INTEGER s;
    if (!GetFileSizeEx(static_cast<HANDLE>(m_handle), &s))
        throw IoError(errorText(lastErrno()));
    return s.QuadPart;
}
void InputFile::seek(long long position) {
    LARGE_INTEGER p;
    p.QuadPart = position;
    if (!SetFilePointerEx(static_cast<HANDLE>(m_handle), p, nullptr, FILE_BEGIN))
        throw IoError(errorText(lastErrno()));
}

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    checkFault(Op::Open);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw IoError(errorText(lastErrno()));
    m_handle = h;
}
OutputFile::~OutputFile() {
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
}
void OutputFile::write(const char* data, std::size_t n) {
    checkFault(Op::Write);
    while (n > 0) {
        DWORD done = 0;
        if (!WriteFile(static_cast<HANDLE>(m_handle), data, static_cast<DWORD>(n), &done, nullptr))
            throw IoError(errorText(lastErrno()));
        data += done;
        n -= done;
    }
}
void OutputFile::finish() {
    checkFault(Op::Sync);
    if (!FlushFileBuffers(static_cast<HANDLE>(m_handle)))
        throw IoError(errorText(lastErrno()));
    checkFault(Op::Close);
    HANDLE h = static_cast<HANDLE>(m_handle);
    m_handle = nullptr;
    if (!CloseHandle(h))
        throw IoError(errorText(lastErrno()));
}
void replace(const std::string& from, const std::string& to) {
    checkFault(Op::Replace);
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw IoError(errorText(lastErrno()));
}
void remove(const std::string& path) {
    checkFault(Op::Remove);
    if (!DeleteFileA(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        throw IoError(errorText(lastErrno()));
}
bool exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
bool isDirectory(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
std::optional<FileStamp> fileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(d.nFileSizeHigh) << 32) |
                                        d.nFileSizeLow);
    stamp.modified = static_cast<long long>(
        (static_cast<unsigned long long>(d.ftLastWriteTime.dwHighDateTime) << 32) |
        d.ftLastWriteTime.dwLowDateTime);
    return stamp;
}
bool isReadOnly(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

#else

InputFile::InputFile(const std::string& path) : m_path(path) {
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw IoError(errorText(errno));
    struct stat st;
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw IoError(errorText(EISDIR));
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

InputFile::~InputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t InputFile::read(char* buffer, std::size_t n) {
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, n);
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
}

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    checkFault(Op::Open);
    if (isDirectory(path))
        throw IoError(errorText(EISDIR));
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw IoError(errorText(errno));
}

OutputFile::~OutputFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void OutputFile::write(const char* data, std::size_t n) {
    checkFault(Op::Write);
    while (n > 0) {
        ssize_t done = ::write(m_fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            throw IoError(errorText(errno));
        }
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
    }
#endif
}

void OutputFile::finish() {
    checkFault(Op::Sync);
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        throw IoError(errorText(errno));
    checkFault(Op::Close);
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        throw IoError(errorText(errno));
}

void replace(const std::string& from, const std::string& to) {
    checkFault(Op::Replace);
    if (isDirectory(to))
        throw IoError(errorText(EISDIR));
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw IoError(errorText(errno));
    // Make the new directory entry durable as well.
    std::string dir = ".";
    if (auto slash = to.find_last_of('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : to.substr(0, slash);
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void remove(const std::string& path) {
    checkFault(Op::Remove);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw IoError(errorText(errno));
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<long long>(st.st_size);
#ifdef __APPLE__
    stamp.modified =
        static_cast<long long>(st.st_mtimespec.tv_sec) * 1000000000LL + st.st_mtimespec.tv_nsec;
#else
    stamp.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
#endif
    return stamp;
}

bool isReadOnly(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

#endif

}  // namespace lorvane::fs
