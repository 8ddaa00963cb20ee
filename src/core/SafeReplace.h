#pragma once
// The one way a user's file gets a new text. The text goes to a new file
// created beside the file it is to replace, under a name nothing stood for;
// it takes over the old file's permissions, owner and attributes, is synced,
// and takes the old file's place by one atomic rename, after which the
// folder is synced too. The old file is locked from the moment it is opened
// until it has been replaced, so two saves of one file never mix. A failure
// at any step leaves the old file as it was.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Error.h"
#include "core/FileSystem.h"

namespace lorvane {

// A file opened for a rewrite and locked against every other rewrite.
class LockedFile {
  public:
    struct Options {
        // A link given as the file is followed, so that its target is
        // replaced and the link stays. Otherwise a link is refused.
        bool followLinks = true;
        // A file that is not there is no error: exists() tells.
        bool mayBeMissing = false;
        // False only for a file this process already holds locked under
        // another name (a second hard link): locking it again would wait
        // on itself.
        bool lock = true;
    };
    // Anything but a regular file is refused (NotAFileError); a missing one
    // throws IoError "File not found" unless it may be missing.
    explicit LockedFile(const std::string& path, Options options);
    explicit LockedFile(const std::string& path) : LockedFile(path, Options{}) {}

    bool exists() const { return m_file != nullptr; }
    // Where the file is: the path given, with links on its name followed.
    const std::string& path() const { return m_path; }
    fs::InputFile& file() { return *m_file; }

  private:
    std::string m_path;
    std::unique_ptr<fs::InputFile> m_file;
};

// A step of a replace that failed, with the system's text of the failure.
class ReplaceError : public IoError {
  public:
    enum class Step {
        Create,    // the new file could not be created
        Write,     // the new file could not be synced or closed
        Metadata,  // the old file's permissions or attributes could not be given to it
        Moved,     // another program put a file in the old one's place meanwhile
        Replace    // the rename failed
    };
    ReplaceError(Step step, const std::string& systemText) : IoError(systemText), m_step(step) {}
    Step step() const { return m_step; }

  private:
    Step m_step;
};

// The new text of a locked file on its way to taking the file's place.
class SafeReplace {
  public:
    // Creates the new file in the folder of `target` (which must outlive
    // this object). Throws ReplaceError (Create).
    explicit SafeReplace(LockedFile& target);
    // Removes the new file unless it took the target's place or was kept.
    ~SafeReplace();
    SafeReplace(const SafeReplace&) = delete;
    SafeReplace& operator=(const SafeReplace&) = delete;

    fs::OutputFile& out() { return *m_out; }
    // Everything after the text is written: finish(), then putInPlace().
    void commit() {
        finish();
        putInPlace();
    }
    // The target's metadata, sync, close: the new text is on disk in full.
    // Throws ReplaceError (Metadata, Write).
    void finish();
    // After finish(): the rename onto the target, the sync of the folder.
    // Throws ReplaceError (Moved, Replace); the target is then as it was.
    void putInPlace();
    // After a commit that failed at the rename: the new text stays on
    // disk, under `name` when nothing stands there yet, else under the name
    // it was written to. Returns that name.
    std::string keep(const std::string& name);

  private:
    LockedFile& m_target;
    std::unique_ptr<fs::OutputFile> m_out;
    bool m_done = false;  // replaced or kept: nothing to remove
};

// How the messages of replaceFile() name things.
struct ReplaceWording {
    std::string target;     // the target as shown, in quotes
    std::string unchanged;  // the line that ends every failure ("File "x" is unchanged")
    // Shows a kept file by its full path; else by its file name.
    bool fullPaths = false;
};

// The two halves of a replace with the user's texts: the new text of a
// target written and synced beside it, then put in its place. Callers that
// rewrite several files write each one's text before they replace any.
class StagedReplace {
  public:
    // Writes the new text for `target` (which must outlive this object) with
    // `write`, calls `beforeReplace` (when given) once the text is written,
    // then gives the new file the target's metadata and syncs it. Every I/O
    // failure becomes an IoError saying which step failed and that the
    // target is unchanged. Any other exception of `write`, and any of
    // `beforeReplace`, passes through. Nothing is left on disk on failure.
    StagedReplace(LockedFile& target, const ReplaceWording& wording,
                  const std::function<void(fs::OutputFile&)>& write,
                  const std::function<void()>& beforeReplace = {});
    // Puts the text in the target's place. Throws IoError; when the rename
    // fails and `keepAs` is given, the text is kept (see SafeReplace::keep)
    // and the message says where. Else the text goes with this object.
    void commit(const std::optional<std::string>& keepAs = std::nullopt);
    // Instead of commit(): the text stays on disk, under `name` when given
    // and free, else under the name it was written to. Returns that name.
    std::string keep(const std::optional<std::string>& name = std::nullopt);

  private:
    std::string notWritten(const std::string& systemText) const;

    ReplaceWording m_wording;
    std::optional<SafeReplace> m_replace;
};

// Both halves at once: writes a new text for `target` with `write` and puts
// it in the target's place, as StagedReplace describes.
void replaceFile(LockedFile& target, const ReplaceWording& wording,
                 const std::function<void(fs::OutputFile&)>& write,
                 const std::optional<std::string>& keepAs = std::nullopt,
                 const std::function<void()>& beforeReplace = {});

}  // namespace lorvane
