#pragma once
// A design loaded and saved the way the commands that list and rename do
// it: as the window shows a file right after start, and saved as its
// "&Save" and "Save a copy" do.

#include <string>
#include <string_view>

#include "cli/Command.h"
#include "namelists/LoadedDesign.h"

namespace lorvane::cli {

// Loads the file with each list by old name ascending. `stamp`: as for
// LoadedDesign::load(). False, with the refusal printed, when the file is
// not a P-CAD ASCII file. Throws IoError.
bool loadDesign(const std::string& file, LoadedDesign& design, bool stamp = true);
// Saves the design in place, or with `copy` as FILE.pcb beside it. Only
// once it is saved do `results` and then the save's message go to stdout;
// a refused save prints its refusal and is Refused. Throws IoError.
Exit saveDesign(LoadedDesign& design, bool copy, std::string_view results = {});

}  // namespace lorvane::cli
