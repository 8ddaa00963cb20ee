#pragma once
// The save of the lists into their file: the checks on the lists, then the
// rewritten text staged beside the file and put in its place by the safe
// replace.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/ContentStamp.h"
#include "core/Message.h"
#include "core/SafeReplace.h"
#include "namelists/NameList.h"
#include "namelists/RenameTable.h"

namespace lorvane {

struct RewriteWatch;

// The first entry with an empty new name, lists that Save writes in tab
// order.
struct EmptyName {
    ListKind list;
    std::size_t row;  // 0-based
};
std::optional<EmptyName> findEmptyName(const NameLists& lists);
// "Error in line N\rEmpty names are not allowed"
std::string emptyNameMessage(std::size_t row);

// Asked before new names that were not saved are thrown away (by a load, a
// drop, a file handed over by a second start, the repeat check, or the end
// of the program): Yes discards them, No keeps them.
Message discardRenamesQuestion(const std::string& path);

// The output of a save: the loaded file's path followed by ".pcb".
std::string rewrittenPath(const std::string& path);

enum class SaveMode {
    Replace,  // "&Save": the rewritten file takes the loaded file's place
    Copy      // "Save a copy": the rewritten file stays beside it
};

struct SaveOutcome {
    // Set when a name check refused the save (an empty name, or one holding
    // a byte no name may hold); nothing was written.
    std::optional<EmptyName> emptyName;
    // The box to show: the refusal, or the report of the completed save.
    Message message;
    bool saved() const { return !emptyName; }
};

// The checks of a save before anything is written, on the five lists Save
// writes: an empty new name, or one holding a byte no name may hold,
// refuses the save. The refusal, or nothing when the save may go on. No list
// is changed, so a refused save leaves the user's work as it was.
std::optional<SaveOutcome> prepareSave(const NameLists& lists);

// The content the renamings of a save were made for: its stamp, known
// before the save, or a call that gives it once the new text is written,
// before anything is synced or replaced (it may throw to refuse the save;
// nothing is then left on disk). Neither: the file was not loaded first.
struct LoadedContent {
    std::optional<ContentStamp> stamp;
    std::function<ContentStamp()> await;
    bool given() const { return stamp || await; }
};

// A save of `path` whose rewritten text is written and synced, waiting
// beside its target to be put in place; the loaded file (and the copy's
// name) stay locked until then. Callers that save several files write all
// their texts before they replace any. A staged save that is not committed
// leaves nothing behind.
class StagedSave {
  public:
    // The rewritten text of `path` with `renamings` goes through the safe
    // replace (core/SafeReplace.h): for Replace to the place of `path` (of
    // the file a link given as `path` leads to), for Copy to the place of
    // `path` + ".pcb", which must be a regular file if it is there. When
    // `loaded` is given, a file that vanished is refused; for Replace so is
    // one whose content is no longer the loaded one, and a read-only file. A
    // copy is made from the file as it is now, renamed by names.
    // Throws IoError with the user's text when anything fails, and whatever
    // `loaded.await` throws; `path` is then unchanged. The rewrite shows its
    // lines to `watch` (see RewriteWatch); what that throws ends the save
    // in the same way.
    StagedSave(const Renamings& renamings, const std::string& path, SaveMode mode,
               const LoadedContent& loaded, const RewriteWatch* watch = nullptr);
    // The same with the renamings of `lists` (the entries of the five
    // written lists whose new name differs from the old).
    StagedSave(const NameLists& lists, const std::string& path, SaveMode mode,
               const std::optional<ContentStamp>& loaded)
        : StagedSave(Renamings(lists), path, mode, LoadedContent{loaded, {}}) {}
    StagedSave(const StagedSave&) = delete;
    StagedSave& operator=(const StagedSave&) = delete;

    // Puts the text in place and returns the report to show. Throws IoError;
    // when the rename fails, a rewritten text of Replace is kept (as
    // `path` + ".pcb" if that name is free) and the message says where.
    Message commit();
    // Instead of commit(), when another file of the same save failed: the
    // rewritten text stays on disk (for Replace as `path` + ".pcb" if that
    // name is free) and the file is unchanged. Returns where the text is.
    std::string keep();

  private:
    std::string m_path;
    SaveMode m_mode;
    LockedFile m_source;
    std::optional<LockedFile> m_target;  // the copy's name, for Copy
    std::optional<StagedReplace> m_replace;
};

// Every step of a save of `path` with the names in `lists`: prepareSave(),
// then the staged save, committed at once. Throws IoError as StagedSave
// does. The lists are never changed; clearing them after a save is the
// caller's.
SaveOutcome save(const NameLists& lists, const std::string& path, SaveMode mode,
                 const std::optional<ContentStamp>& loaded = std::nullopt);

}  // namespace lorvane
