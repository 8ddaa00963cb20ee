#pragma once
// A P-CAD ASCII file loaded for renaming: where it is, the content its lists
// were made from, and the seven lists, with the load and the save that both
// front ends run on it.
//
// A rename by a map file (RenameMap.h) comes here only when the map gives an
// empty new name, whose refusal names a row of a list. Every other map is
// saved without the lists: their entries are the one cost of a big board
// that grows with the file rather than with the map, so the map's renamings
// are made from the map itself and the file is read for the declarations
// they need while its new text is written.

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "core/ContentStamp.h"
#include "namelists/NameList.h"
#include "namelists/Save.h"
#include "namelists/Scan.h"

namespace lorvane {

class LoadedDesign {
  public:
    // Empties the lists and scans the file into them, each list in the order
    // of its own sort key (the keys stay as they were set). With `stamp` the
    // content is noted for the save's changed-since-load check; a listing
    // that never saves can spare the time. Throws IoError: the entries
    // found before the failure stay, in that order, and no content is noted.
    ScanOutcome load(const std::string& path, bool stamp = true);
    // Every step of a save (see save() in Save.h) of the lists into the
    // loaded file; Replace is refused when its content is no longer the
    // loaded one. The lists are never changed.
    SaveOutcome save(SaveMode mode);
    // Empties the lists and forgets the file; the sort keys stay.
    void clear();
    // Starts reading `path` on a thread of its own, for a load that is to
    // come while other work goes on (the file given at start, while the
    // window is built). The next load() waits for it and takes its entries
    // when it is a load of the same path, with a stamp, into lists whose
    // keys are then `keys`, of a file that still holds the bytes read when
    // the load starts; any other load reads the file itself.
    void loadAhead(const std::string& path, const std::array<int, kListCount>& keys);

    // The file last given to load(); empty before.
    const std::string& path() const { return m_path; }
    // The content the lists were made from, when load() noted it.
    const std::optional<ContentStamp>& content() const { return m_content; }
    NameLists& lists() { return m_lists; }
    const NameLists& lists() const { return m_lists; }

  private:
    struct Ahead {
        std::string path;
        std::array<int, kListCount> keys;
        NameLists lists;
        ScanOutcome outcome;
        std::future<void> done;  // last: waited for before the rest goes
    };

    std::string m_path;
    std::optional<ContentStamp> m_content;
    NameLists m_lists;
    std::unique_ptr<Ahead> m_ahead;
};

}  // namespace lorvane
