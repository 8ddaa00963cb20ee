#include "cli/LoadAndSave.h"

#include <filesystem>
#include <iostream>

#include "cli/Output.h"
#include "core/UnifiedDiff.h"
#include "namelists/DesignSave.h"

namespace lorvane::cli {

bool loadDesign(const std::string& file, LoadedDesign& design) {
    for (ListKind kind : kAllLists)
        design.lists()[kind].tag = 2;
    if (!design.load(file).markerFound) {
        printMessage(std::cerr, kNotPcadAscii);
        return false;
    }
    return true;
}

Exit saveDesign(LoadedDesign& design, bool copy, std::string_view results) {
    SaveOutcome outcome = design.save(copy ? SaveMode::Copy : SaveMode::Replace);
    if (!outcome.saved()) {
        printMessage(std::cerr, outcome.message.text);
        return Exit::Refused;
    }
    // The results are news only once they are in the file; should they
    // fail to reach stdout, the report of the saved file still reaches stderr.
    writeResults(results, outcome.message.text);
    printResult(outcome.message.text);
    return Exit::Done;
}

bool loadDesignFiles(const std::vector<std::string>& files, std::vector<LoadedDesign>& designs) {
    if (std::optional<DesignRefusal> refused = loadDesigns(files, designs)) {
        printMessage(std::cerr, refused->text);
        return false;
    }
    return true;
}

Exit saveDesignFiles(std::vector<LoadedDesign>& designs, bool copy, bool dryRun,
                     const std::vector<std::string>& results) {
    if (std::optional<DesignRefusal> refused = prepareDesignSave(designs)) {
        printMessage(std::cerr, refused->text);
        return Exit::Refused;
    }
    if (dryRun) {
        // One file at a time: a preview of a big board holds its text twice.
        for (const LoadedDesign& design : designs) {
            SavePreview preview = previewSave(design);
            writeResults(unifiedDiff(diffName(design.path()), preview.before, preview.after));
        }
        return Exit::Done;
    }
    std::vector<Message> reports = saveDesigns(designs, copy ? SaveMode::Copy : SaveMode::Replace);
    for (std::size_t d = 0; d < reports.size(); ++d) {
        writeResults(results[d]);
        printResult(reports[d].text);
    }
    return Exit::Done;
}

std::string diffName(const std::string& path) {
    namespace stdfs = std::filesystem;
    // Paths are UTF-8 in the program; from and to a plain string, Windows'
    // library would take them in the ANSI code page.
    stdfs::path plain = stdfs::path(std::u8string(path.begin(), path.end())).lexically_normal();
    if (plain.is_absolute() || plain.has_root_path() || *plain.begin() == "..")
        plain = stdfs::absolute(plain).lexically_normal().relative_path();
    const std::u8string name = plain.generic_u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace lorvane::cli
