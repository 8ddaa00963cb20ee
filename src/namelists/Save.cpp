#include "namelists/Save.h"

#include <cerrno>
#include <future>

#include "core/Error.h"
#include "core/Parallel.h"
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
    for (ListKind kind : kRewriteLists) {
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

Message discardRenamesQuestion(const std::string& path) {
    return Message{
        "Question",
        "The new names for " + quoted(path) + " have not been saved\rDo you want to discard them?",
        Icon::Question, Buttons::YesNo};
}

std::string rewrittenPath(const std::string& path) {
    return path + ".pcb";
}

std::optional<SaveOutcome> prepareSave(const NameLists& lists) {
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
    return std::nullopt;
}

// Locked from here until the new text is in place: no other save can come
// between the check and the replace.
StagedSave::StagedSave(const Renamings& renamings, const std::string& path, SaveMode mode,
                       const LoadedContent& loaded, const RewriteWatch* watch)
    : m_path(path), m_mode(mode), m_source(path, {.followLinks = true, .mayBeMissing = true}) {
    if (!m_source.exists()) {
        if (!loaded.given())
            throw IoError(fs::errorText(ENOENT));
        throw IoError("File " + quoted(path) +
                      " is no longer there\rIt was moved or deleted after it was loaded; "
                      "nothing was written");
    }
    // A copy goes by names: it is made from the file as it is now, so a file
    // that changed since the load is no reason to refuse one.
    const bool compare = loaded.given() && mode == SaveMode::Replace;
    if (mode == SaveMode::Replace && m_source.file().readOnly()) {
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
    if (compare && loaded.stamp && m_source.file().size() != loaded.stamp->size)
        throw changed;
    std::future<ContentStamp> now;
    if (compare) {
        now = std::async(std::launch::async | std::launch::deferred,
                         [this] { return stampOf(m_source.file(), sideThreads()); });
    }
    auto check = [&] {
        // The rewrite reads the file by its name: had another program put a
        // new file there meanwhile, a copy would hold parts of both. (A
        // replace finds that out as it renames.)
        if (mode == SaveMode::Copy && !m_source.file().isAt(m_source.path()))
            throw IoError("File " + quoted(path) +
                          " was replaced by another program during the save\rNothing was written");
        if (!loaded.given())
            return;
        // Called for a copy too: it may refuse what the renamings were made for.
        const ContentStamp expected = loaded.stamp ? *loaded.stamp : loaded.await();
        if (compare && now.get() != expected)
            throw changed;
    };
    auto write = [&](fs::OutputFile& out) {
        LineWriter lines(out);
        rewriteFile(m_source.path(), lines, renamings, 0, watch);
        lines.flush();
    };
    const std::string unchanged = "File " + quoted(path) + " is unchanged";
    if (mode == SaveMode::Copy) {
        const std::string output = rewrittenPath(path);
        // A second name of the loaded file is already locked, by the source.
        m_target.emplace(output, LockedFile::Options{.followLinks = false,
                                                     .mayBeMissing = true,
                                                     .lock = !m_source.file().isAt(output)});
        m_replace.emplace(*m_target, ReplaceWording{quoted(output), unchanged}, write, check);
        return;
    }
    m_replace.emplace(m_source, ReplaceWording{quoted(path), unchanged}, write, check);
}

Message StagedSave::commit() {
    if (m_mode == SaveMode::Copy) {
        m_replace->commit();
        return Message::info("File " + quoted(rewrittenPath(m_path)) + "\rwas created.");
    }
    m_replace->commit(rewrittenPath(m_source.path()));
    return Message::info("File " + quoted(m_path) + "\rwas rewritten.");
}

std::string StagedSave::keep() {
    if (m_mode == SaveMode::Copy)
        return m_replace->keep();
    return m_replace->keep(rewrittenPath(m_source.path()));
}

SaveOutcome save(const NameLists& lists, const std::string& path, SaveMode mode,
                 const std::optional<ContentStamp>& loaded) {
    if (std::optional<SaveOutcome> refused = prepareSave(lists))
        return *refused;
    SaveOutcome outcome;
    outcome.message = StagedSave(lists, path, mode, loaded).commit();
    return outcome;
}

}  // namespace lorvane
