#pragma once
// The one place where core talks to the operating system about files: reads
// of regular files only, exclusive locks, new files created without following
// links, writes that are synced before they count, the metadata a replaced
// file keeps, atomic replace. Every write-side operation passes a fault hook
// so tests can make any one of them fail, and a trace hook so tests can see
// the order in which they happened.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "core/Error.h"

namespace lorvane::fs {

enum class Op { Open, Write, Sync, Close, Replace, Remove, Metadata, Lock, SyncFolder };

// Called before each write-side operation; returning true makes it fail as a
// real failure would (an IoError with a realistic text). Empty: no faults.
// Lock and SyncFolder are never failed: the first only waits for another
// save, the second comes after the replace, which cannot be taken back.
using FaultHook = std::function<bool(Op)>;
void setFaultHook(FaultHook hook);

// Called after each operation the system carried out, with the file (or
// folder) it was done to and, for Replace, the name the file took.
using TraceHook = std::function<void(Op, const std::string& path, const std::string& to)>;
void setTraceHook(TraceHook hook);

// The names createBeside() tries, in turn, for a target; empty: names made
// of the target's and random letters. Tests plant links at the names.
using NameHook = std::function<std::string(const std::string& target, int attempt)>;
void setTemporaryNames(NameHook hook);

// Called before each read of a file's bytes at `offset`, by read() and
// readAt() on whichever thread reads; returning true makes that read fail as
// a failing disk's would (an IoError). Empty: no faults.
using ReadFaultHook = std::function<bool(const std::string& path, long long offset)>;
void setReadFaultHook(ReadFaultHook hook);

// The most bytes one write call hands the system; 0, the default, for no
// limit. A system may always write less than it was asked to (a nearly full
// disk, a signal); tests make every write that short.
void setWriteLimit(std::size_t bytes);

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

// What a name in a folder stands for, the name itself looked at (a link is
// not followed).
enum class FileKind { Missing, Regular, Link, Folder, Device, Pipe, Socket, Other };
FileKind kindOf(const std::string& path);

// The refusal of a name that is there but not a regular file. Its text
// names the file: "\"/dev/zero\" is a device, not a regular file".
class NotAFileError : public IoError {
  public:
    NotAFileError(const std::string& path, FileKind kind);
};

class InputFile;
class OutputFile;

// Sees every block an InputFile reads through read(), with its offset.
class ReadObserver {
  public:
    virtual ~ReadObserver() = default;
    virtual void seen(const InputFile& file, long long offset, const char* data, std::size_t n) = 0;
};

// A regular file opened for reading. Devices, pipes, sockets and folders are
// refused without waiting on them; a link to a regular file is followed
// unless `noFollow` says otherwise.
class InputFile {
  public:
    // Throws IoError ("File not found", "File access denied", ...) or
    // NotAFileError.
    explicit InputFile(const std::string& path, ReadObserver* observer = nullptr,
                       bool noFollow = false);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to n bytes; returns 0 at the end. Throws IoError on failure.
    std::size_t read(char* buffer, std::size_t n);
    // Reads up to n bytes at `offset`, leaving the position of read() as it
    // is; several threads may do so at once. Not seen by the observer.
    std::size_t readAt(long long offset, char* buffer, std::size_t n) const;
    long long size() const;
    void seek(long long position);
    const std::string& path() const { return m_path; }

    // Waits for an exclusive lock, which other savers of the file take
    // too; it ends with the object. Where the file system keeps no locks
    // the file stays unlocked.
    void lock();
    // True when `path` still names this very file (and not one renamed
    // into its place since it was opened).
    bool isAt(const std::string& path) const;
    // True when the file carries no write permission at all (the read-only
    // attribute), or may not be written by this process; such a file is not
    // replaced even where the folder would allow it.
    bool readOnly() const;

  private:
    friend void copyMetadata(const InputFile& from, OutputFile& to);
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::string m_path;
    long long m_position = 0;
    ReadObserver* m_observer = nullptr;
};

// A file being written. Nothing is promised about its content until
// finish() has returned.
class OutputFile {
  public:
    // Creates the file, or empties the regular file that is there. A name
    // that stands for anything else (a link included) is refused with
    // NotAFileError. Throws IoError when the file cannot be created.
    explicit OutputFile(const std::string& path);
    // A new file in the folder of `target`, for a text that is to take its
    // place, under a name that nothing stood for before: a name that is
    // taken, even by a dangling link, is passed over for the next one.
    // `privateMode`: only the owner may read it until its mode is set.
    static std::unique_ptr<OutputFile> createBeside(const std::string& target, bool privateMode);

    ~OutputFile();  // closes quietly if finish() did not run
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(const char* data, std::size_t n);
    // Sync to disk and close; throws IoError on failure.
    void finish();
    const std::string& path() const { return m_path; }

  private:
    OutputFile() = default;
    friend void copyMetadata(const InputFile& from, OutputFile& to);
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::string m_path;
    long long m_written = 0;    // bytes handed to the system so far
    long long m_writeback = 0;  // bytes whose writeback to disk was started
#ifndef _WIN32
    class SideSync;
    std::unique_ptr<SideSync> m_sideSync;  // once a large text is being written
#endif
};

// Gives the new file what a careful editor keeps of the file it replaces:
// its permission bits; its owner and group where this process may set them
// (set-user and set-group bits only with the owner and group they belong
// to); its extended attributes, access control lists among them. Throws
// IoError when an attribute or the mode cannot be set.
void copyMetadata(const InputFile& from, OutputFile& to);

// The path a file is reached by once every link on its last name is
// followed: the given path when it is no link, the link's target
// (relative to the link's folder) otherwise, and so on. The target need not
// exist. Throws IoError for a loop of links.
std::string followLinks(const std::string& path);

// Atomically puts `from` in the place of `to` (replacing it), then syncs
// the folder so that the new name is on disk as well. Throws IoError.
void replace(const std::string& from, const std::string& to);
// Gives `from` the name `to` unless something already stands there (a
// link included): false then, and `from` keeps its name. Throws IoError.
bool moveIfFree(const std::string& from, const std::string& to);
// Removes a file; a missing file is not an error. Throws IoError otherwise.
void remove(const std::string& path);
bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// The text the user sees for an operating-system error number.
std::string errorText(int error);

}  // namespace lorvane::fs
