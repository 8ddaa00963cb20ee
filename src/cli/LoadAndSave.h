#pragma once
// A design loaded and saved the way the commands that rename entries of the
// lists do it: loaded as the window shows a file right after start, and
// saved as its "&Save" and "Save a copy" do. The listing of scan and the
// rename by a map file read the file without the lists, for speed on big
// boards (see namelists/LoadedDesign.h).

#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "namelists/LoadedDesign.h"

namespace lorvane::cli {

// Loads the file with each list by old name ascending, noting its content
// for the save. False, with the refusal printed, when the file is not a
// P-CAD ASCII file. Throws IoError.
bool loadDesign(const std::string& file, LoadedDesign& design);
// Saves the design in place, or with `copy` as FILE.pcb beside it. Only
// once it is saved do `results` and then the save's message go to stdout;
// a refused save prints its refusal and is Refused. Throws IoError.
Exit saveDesign(LoadedDesign& design, bool copy, std::string_view results = {});

// The files as loadDesigns() (namelists/DesignSave.h) loads them. False,
// with the refusal printed, when one is refused. Throws IoError.
bool loadDesignFiles(const std::vector<std::string>& files, std::vector<LoadedDesign>& designs);
// After the entries are renamed: the name checks of every file, then with
// `dryRun` a unified diff of each file that would change (see diffName)
// and nothing written, else every file saved as one (saveDesigns), and
// only then, file by file, its `results` and its report. A refused check
// prints its refusal and is Refused. Throws IoError.
Exit saveDesignFiles(std::vector<LoadedDesign>& designs, bool copy, bool dryRun,
                     const std::vector<std::string>& results);
// The NAME of a file in its diff's "--- a/NAME": the path as given, made
// plain ("./" and "dir/.." taken out, "/" between folders), so that
// "patch -p1" run where the command ran finds it. A path that is absolute,
// or leads above that folder, is given from the root without its leading
// "/" (and drive): such a diff applies with "patch -p1" run from "/".
std::string diffName(const std::string& path);

}  // namespace lorvane::cli
