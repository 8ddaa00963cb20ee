#pragma once
// Bulk renaming of the selected entries of a list with numbered names built
// from a mask, and giving selected entries their native names back.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "namelists/MaskFormat.h"
#include "namelists/NameList.h"

namespace lorvane {

// The mask of "Auto rename selected nets": 'N00' to 'N99', 'O00' ...
inline constexpr std::string_view kFixedMask = "%0:s%1:.2d";

// After the highest code the prefix's last character goes on at "0", not at
// code 0: control characters (CR, Ctrl+Z), the space and the double quote
// would break the file's syntax once saved. "N" lies in the cycle, so a run
// still comes back to its first name, after 20,800 names at most.
inline constexpr char kPrefixWrap = '0';

// The state of one renaming run: counter 0 and prefix "N" at the start,
// the candidate name and the first name of the run.
class RenameRun {
  public:
    // Formats the start values; throws RenamingError for an invalid mask.
    explicit RenameRun(std::string mask);

    const std::string& candidate() const { return m_candidate; }
    const std::string& first() const { return m_first; }
    const std::string& prefix() const { return m_prefix; }
    int counter() const { return m_counter; }

    // The numbering step: the counter advances; past 99 it starts again at 0
    // and the prefix's last character takes the next code. Throws
    // RenamingError when the new candidate equals the first name.
    void NextName();

  private:
    std::string m_mask;
    std::string m_prefix = "N";
    int m_counter = 0;
    std::string m_candidate;
    std::string m_first;
};

// One entry a run has named: its old name and the name it received.
using Renamed = std::pair<std::string, std::string>;

// Empties the new name of every selected entry, then gives the selected
// entries, in display order, consecutive names from the mask, skipping every
// name some entry of the list holds (letter case aside). Returns what it
// named, in row order. Throws RenamingError; the entries named until then
// keep their names, the others reached by the emptying stay empty. A mask
// that would give names a byte no name may hold throws ForbiddenNameError
// naming the first selected row, and nothing is changed.
std::vector<Renamed> renameSelected(NameList& list, std::string_view mask);

// The new name of every selected entry becomes its old name.
void restoreNativeNames(NameList& list);

}  // namespace lorvane
