#pragma once
// A design loaded and saved the way the commands that rename entries of the
// lists do it: loaded as the window shows a file right after start, and
// saved as its "&Save" and "Save a copy" do. The listing of scan and the
// rename by a map file read the file without the lists, for speed on big
// boards (see namelists/LoadedDesign.h).

#include <string>
#include <string_view>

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

}  // namespace lorvane::cli
