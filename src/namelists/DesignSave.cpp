/*
 * Carries a vector of designs through loading, renaming, checking and then a preview or a save; a
 * design's index in it identifies the design in the results. Renaming and saving each work in two
 * passes, the first settling whether the whole set can go ahead, the second making the changes.
 * Refusals come back as values, while failed file access is thrown as IoError with a text fit to
 * show.
 */
#include "namelists/DesignSave.h"

#include <array>
#include <string_view>
#include <unordered_set>

#include "core/Error.h"
#include "core/FileSystem.h"
#include "core/LineReader.h"
#include "namelists/RenameTable.h"
#include "namelists/Rewrite.h"
#include "namelists/Scan.h"

namespace lorvane {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// What the save of a design writes: its file, or the copy beside it.
std::string target(const LoadedDesign& design, SaveMode mode) {
    return quoted(mode == SaveMode::Copy ? rewrittenPath(design.path()) : design.path());
}

std::string readWhole(const std::string& path) {
    fs::InputFile in(path);
    std::string text;
    text.resize(static_cast<std::size_t>(in.size()));
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so the loop runs until the expected size is
    // reached or a read returns 0. If the file shrank meanwhile, got stays below that size and the
    // resize cuts off the unused tail.
    while (got < text.size()) {
        std::size_t n = in.read(text.data() + got, text.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    text.resize(got);
    // A file that grew meanwhile is read to its end all the same.
    char more[1 << 16];
    while (std::size_t n = in.read(more, sizeof more))
        text.append(more, n);
    return text;
}

}  // namespace

std::optional<DesignRefusal> loadDesigns(const std::vector<std::string>& paths,
                                         std::vector<LoadedDesign>& designs) {
    // Cleared before the resize so that every element is new and nothing of an earlier load
    // remains. After a refusal at index i the vector still has one element per path, those from i
    // on not loaded.
    designs.clear();
    designs.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Each path is held against all earlier ones before it is loaded, so the refusal carries
        // the index of the later of the two.
        for (std::size_t j = 0; j < i; ++j) {
            if (fs::InputFile(fs::followLinks(paths[j])).isAt(fs::followLinks(paths[i])))
                return DesignRefusal{i, "File " + quoted(paths[i]) + " is given twice"};
        }
        for (ListKind kind : kAllLists)
            designs[i].lists()[kind].tag = 2;
        try {
            if (!designs[i].load(paths[i]).markerFound)
                return DesignRefusal{
                    i, (paths.size() > 1 ? paths[i] + ": " : std::string()) + kNotPcadAscii};
        } catch (const fs::NotAFileError&) {
            throw;  // its text names the file already
        } catch (const IoError& e) {
            throw IoError("Cannot read " + quoted(paths[i]) + ": " + e.what());
        }
    }
    return std::nullopt;
}

RenamedAcross renameAcross(std::vector<LoadedDesign>& designs,
                           std::span<const RenameByOldName> items) {
    RenamedAcross result;
    result.taken.resize(designs.size());
    std::vector<bool> held(items.size(), false);
    std::vector<std::vector<RenameByOldName>> perFile(designs.size());
    for (std::size_t d = 0; d < designs.size(); ++d) {
        // The views point into the entries' old names, which nothing changes while the sets exist.
        std::array<std::unordered_set<std::string_view>, kListCount> names;
        for (ListKind kind : kAllLists) {
            for (const Entry& e : designs[d].lists()[kind].entries())
                names[listIndex(kind)].insert(e.oldName);
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            // An item can be taken by several designs. With item 0 held by the first design only
            // and item 1 by both, taken becomes {0, 1} and {1}.
            if (names[listIndex(items[i].list)].contains(items[i].oldName)) {
                held[i] = true;
                result.taken[d].push_back(i);
                perFile[d].push_back(items[i]);
            }
        }
    }
    // Has to finish before the first rename, since this return must leave all entries unchanged;
    // taken is already filled in by then.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!held[i]) {
            result.missing = i;
            return result;
        }
    }
    // perFile[d] has only items whose old name design d holds, so renameByOldNames() finds them
    // all and its result needs no check.
    for (std::size_t d = 0; d < designs.size(); ++d)
        renameByOldNames(designs[d].lists(), perFile[d]);
    return result;
}

std::optional<DesignRefusal> prepareDesignSave(const std::vector<LoadedDesign>& designs) {
    for (std::size_t d = 0; d < designs.size(); ++d) {
        if (std::optional<SaveOutcome> refused = prepareSave(designs[d].lists())) {
            std::string text = refused->message.text;
            if (designs.size() > 1)
                text = designs[d].path() + ": " + text;
            return DesignRefusal{d, text};
        }
    }
    return std::nullopt;
}

SavePreview previewSave(const LoadedDesign& design) {
    SavePreview preview{readWhole(design.path()), {}};
    const Renamings renamings(design.lists());
    LineReader reader = LineReader::fromMemory(preview.before);
    std::string& out = preview.after;
    // Room for the old text and a 64th more, 6,500,000 bytes for 6,400,000, so that somewhat
    // longer names need no reallocation; beyond that the string grows by itself.
    out.reserve(preview.before.size() + preview.before.size() / 64);
    std::string_view line;
    LongText scratch;
    while (reader.next(line)) {
        out += rewriteLine(line, reader.quotes(), renamings, scratch);
        // Each line gets back the line end the reader met after it, so a file with mixed line ends
        // keeps them.
        out += lineEndBytes(reader.lineEnd());
    }
    // Asked only once the loop has used up the lines; if it throws, no preview is returned.
    refuseTextAfterCtrlZ(reader, design.path());
    return preview;
}

std::vector<Message> saveDesigns(std::vector<LoadedDesign>& designs, SaveMode mode) {
    // Every text on disk and synced before any file is replaced: a failure
    // up to here leaves every file as it was.
    std::vector<std::optional<StagedSave>> staged(designs.size());
    for (std::size_t d = 0; d < designs.size(); ++d) {
        try {
            // If this throws, leaving the function destroys the saves staged so far without a
            // commit().
            staged[d].emplace(designs[d].lists(), designs[d].path(), mode, designs[d].content());
        } catch (const IoError& e) {
            if (designs.size() == 1)
                throw;
            throw IoError(std::string(e.what()) + "\rNone of the " +
                          std::to_string(designs.size()) + " files was changed");
        }
    }
    std::vector<Message> reports;
    for (std::size_t d = 0; d < designs.size(); ++d) {
        try {
            reports.push_back(staged[d]->commit());
        } catch (const IoError& e) {
            if (designs.size() == 1)
                throw;
            const char* done = mode == SaveMode::Copy ? "written" : "rewritten";
            std::string text = e.what();
            // With three designs and a failure at d = 1, the text starts with the error, lists
            // design 0 as done and names the place where the text of design 2 is kept. keep() must
            // be called before the throw, which destroys the staged saves.
            if (d == 0) {
                text += "\rNo file was changed";
            } else {
                text += "\rAlready " + std::string(done) + ":";
                for (std::size_t k = 0; k < d; ++k)
                    text += " " + target(designs[k], mode);
            }
            // Not removed: they are the only copies of those renamings.
            for (std::size_t k = d + 1; k < designs.size(); ++k) {
                text += "\rNot " + std::string(done) + ": " + target(designs[k], mode) +
                        "; its new text is kept in " + quoted(staged[k]->keep());
            }
            throw IoError(text);
        }
    }
    return reports;
}

}  // namespace lorvane
