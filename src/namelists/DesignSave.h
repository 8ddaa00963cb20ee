#pragma once
// The files of one design (a schematic, its board, a library) renamed and
// saved as one: every file's new text written and synced beside it before
// any file is replaced, and a failure part way through told exactly (the
// files already replaced, and where the texts of the others are kept).
// Also the new texts alone, for a preview that writes nothing.
//
// The steps, in order, for a caller with its own renamings:
//   loadDesigns(paths)            every file loaded, or the refusal
//   renameAcross(designs, items)  each file's entries renamed
//   prepareDesignSave(designs)    the name checks of a save, per file
//   then either saveDesigns(designs, mode) or previewSave(designs[i]).

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Message.h"
#include "namelists/Editing.h"
#include "namelists/LoadedDesign.h"
#include "namelists/Save.h"

namespace lorvane {

// A refusal of the set before anything is written, and the file it is about.
struct DesignRefusal {
    std::size_t file;  // index into the paths
    std::string text;  // the text to show; it names the file
};

// Loads each file as the window shows it right after start (every list by
// old name ascending), its content noted for the save. Refused: a file that
// is not P-CAD ASCII, and a file given twice (also under a second name),
// whose saves would wait on each other. Throws IoError naming the file.
std::optional<DesignRefusal> loadDesigns(const std::vector<std::string>& paths,
                                         std::vector<LoadedDesign>& designs);

// What renameAcross() did: for each design, the indices of the items it
// took, in the items' order; or the first item that no design's list holds
// (byte for byte), and then no entry was changed.
struct RenamedAcross {
    std::vector<std::vector<std::size_t>> taken;
    std::optional<std::size_t> missing;
};

// Gives every entry of every design whose list holds an item's old name the
// item's new name, as renameByOldNames() does for one file: an item applies
// to each file that holds its old name, and one that no file holds refuses
// the whole set.
RenamedAcross renameAcross(std::vector<LoadedDesign>& designs,
                           std::span<const RenameByOldName> items);
// The same for items that are written out in place as a braced list.
inline RenamedAcross renameAcross(std::vector<LoadedDesign>& designs,
                                  const std::vector<RenameByOldName>& items) {
    return renameAcross(designs, std::span<const RenameByOldName>(items));
}

// prepareSave() on each design, in order: the first refusal, its text
// prefixed with the file's path when there are several, or nothing.
std::optional<DesignRefusal> prepareDesignSave(const std::vector<LoadedDesign>& designs);

// A file's text as it is and as the save would write it.
struct SavePreview {
    std::string before, after;
};
// After prepareDesignSave(): the design's file read and rewritten in
// memory; nothing is written. Throws IoError, and FormatError as the save
// does for text after a Ctrl+Z.
SavePreview previewSave(const LoadedDesign& design);

// After prepareDesignSave(): stages the save of every design (each file
// locked from its changed-since-load check until its replace), then puts
// the texts in place in order. Returns each file's report. Throws IoError:
// when staging fails nothing is changed and the text says which file and
// that no file changed; when a replace fails, the text says which files
// were already replaced and where the new texts of the others are kept
// (nothing is removed).
std::vector<Message> saveDesigns(std::vector<LoadedDesign>& designs, SaveMode mode);

}  // namespace lorvane
