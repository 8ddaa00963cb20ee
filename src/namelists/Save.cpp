#include "namelists/Save.h"

#include <algorithm>
#include <cerrno>
#include <future>

#include "core/Error.h"
#include "core/SafeReplace.h"
#include "core/Text.h"
#include "namelists/NameRules.h"
#include "namelists/Rewrite.h"

namespace lorvane {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + fileNamePart(path) + "\"";
}

}  // namespace

std::optional<EmptyName> findEmptyName(const NameLists& lists) {
    for (ListKind kind : kAllLists) {
        const auto& entries = lists[kind].entries();
        for (std::size_t r = 0; r < entries.size(); ++r) {
            if (entries[r].newName.empty())
                return EmptyName{kind, r};
        }
    }
    return std::nullopt;
}

std::string emptyNameMessage(std::size_t row) {
    return "Error in line " + std::to_string(row + 1) + "\rEmpty names are not allowed";
}

void reduceToRenamings(NameLists& lists) {
    for (ListKind kind : kAllLists) {
        auto& entries = lists[kind].entries();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& e) { return e.newName == e.oldName; }),
                      entries.end());
    }
}

std::string rewrittenPath(const std::string& path) {
    return path + ".pcb";
}

SaveOutcome save(NameLists& lists, const std::string& path, SaveMode mode,
                 const std::optional<ContentStamp>& loaded) {
    // Definitions are listed for reference only; the rewrite never uses them.
    lists[ListKind::PatternDef].clear();
    lists[ListKind::CompDef].clear();
    SaveOutcome outcome;
    if (std::optional<EmptyName> empty = findEmptyName(lists)) {
        outcome.emptyName = empty;
        outcome.message = Message::error(emptyNameMessage(empty->row));
        return outcome;
    }
    if (std::optional<ForbiddenName> bad = findForbiddenName(lists)) {
        outcome.emptyName = EmptyName{bad->list, bad->row};
        outcome.message = Message::error(forbiddenNameMessage(bad->row, bad->byte));
        return outcome;
    }
    reduceToRenamings(lists);
    const Renamings renamings(lists);

    // Locked from here until the new text is in place: no other save can
    // come between the check and the replace.
    LockedFile source(path, {.followLinks = true, .mayBeMissing = true});
    if (!source.exists()) {
        if (!loaded)
            throw IoError(fs::errorText(ENOENT));
        throw IoError("File " + quoted(path) +
                      " is no longer there\rIt was moved or deleted after it was loaded; "
                      "nothing was written");
    }
    if (mode == SaveMode::Replace && source.file().readOnly()) {
        throw IoError("File " + quoted(path) +
                      " is read-only\rIt is unchanged; \"Save a copy\" writes the new text "
                      "beside it");
    }
    // Only the bytes count: a file that was merely touched is still the one
    // the lists were made from. The bytes are compared while the new text is
    // written, on threads of their own, and before it replaces anything.
    const IoError changed("File " + quoted(path) +
                          " has changed since it was loaded\rNothing was written; load it "
                          "again before saving");
    if (loaded && source.file().size() != loaded->size)
        throw changed;
    std::future<ContentStamp> now;
    if (loaded) {
        now = std::async(std::launch::async | std::launch::deferred,
                         [&source] { return stampOf(source.file()); });
    }
    auto check = [&] {
        if (loaded && now.get() != *loaded)
            throw changed;
    };
    auto write = [&](fs::OutputFile& out) {
        LineWriter lines(out);
        rewriteFile(source.path(), lines, renamings);
        lines.flush();
    };
    const std::string unchanged = "File " + quoted(path) + " is unchanged";
    if (mode == SaveMode::Copy) {
        const std::string output = rewrittenPath(path);
        // A second name of the loaded file is already locked, by `source`.
        LockedFile target(
            output,
            {.followLinks = false, .mayBeMissing = true, .lock = !source.file().isAt(output)});
        replaceFile(target, {quoted(output), unchanged}, write, std::nullopt, check);
        outcome.message = Message::info("File " + quoted(output) + "\rwas created.");
        return outcome;
    }
    replaceFile(source, {quoted(path), unchanged}, write, rewrittenPath(source.path()), check);
    outcome.message = Message::info("File " + quoted(path) + "\rwas rewritten.");
    return outcome;
}

}  // namespace lorvane
