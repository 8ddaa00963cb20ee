#pragma once
// The one place where core talks to the operating system about files: block
// reads, writes that are synced before they count, atomic replace, removal.
// Every write-side operation passes a fault hook so tests can make any one of
// them fail.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace lorvane::fs {

enum class Op { Open, Write, Sync, Close, Replace, Remove };

// Called before each write-side operation; returning true makes it fail as a
// real failure would (an IoError with a realistic text). Empty: no faults.
using FaultHook = std::function<bool(Op)>;
void setFaultHook(FaultHook hook);

// A fixed-size byte block starting on a page boundary. Reads and writes
// through such a block run several times faster than through one at an odd
// offset, which is where a large malloc'd block starts: the kernel's copy to
// and from the page cache slows down on a misaligned user address.
class Block {
  public:
    explicit Block(std::size_t size)
        : m_data(static_cast<char*>(::operator new(size, kAlign))), m_size(size) {}
    char* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }

  private:
    static constexpr std::align_val_t kAlign{4096};
    struct Free {
        void operator()(char* p) const { ::operator delete(p, kAlign); }
    };
    std::unique_ptr<char, Free> m_data;
    std::size_t m_size;
};

// A file opened for reading.
class InputFile {
  public:
    // Throws IoError ("File not found", "File access denied", ...).
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to n bytes; returns 0 at the end. Throws IoError on failure.
    std::size_t read(char* buffer, std::size_t n);
    long long size() const;
    void seek(long long position);

  private:
    int m_fd = -1;
    void* m_handle = nullptr;
    std::string m_path;
};

// A file created (or truncated) for writing. Nothing is promised about its
// content until finish() has returned.
class OutputFile {
  public:
    // Throws IoError when the file cannot be created.
    explicit OutputFile(const std::string& path);
    ~OutputFile();  // closes quietly if finish() did not run
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, std::size_t n);
    // Sync to disk and close; throws IoError on failure.
    void finish();
    const std::string& path() const { return m_path; }

  private:
    int m_fd = -1;
    void* m_handle = nullptr;
    std::string m_path;
    long long m_written = 0;    // bytes handed to the system so far
    long long m_writeback = 0;  // bytes whose writeback to disk was started
};

// Atomically puts `from` in the place of `to` (replacing it). Throws IoError.
void replace(const std::string& from, const std::string& to);
// Removes a file; a missing file is not an error. Throws IoError otherwise.
void remove(const std::string& path);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// What tells one version of a file from another without reading it: a save
// compares the stamp taken at load with the file's stamp now.
struct FileStamp {
    long long size = 0;
    long long modified = 0;  // modification time, in the system's own units
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the file is not there (or cannot be examined).
std::optional<FileStamp> fileStamp(const std::string& path);
// True when the file carries no write permission at all (the read-only
// attribute); such a file is not replaced even where the system would allow it.
bool isReadOnly(const std::string& path);

// The text the user sees for an operating-system error number.
std::string errorText(int error);

}  // namespace lorvane::fs
