// lorvane-cli rename FILE --map MAP [--copy]: the names of a map file given
// to the entries, then "&Save" or "Save a copy" as the main window does them.
#include <iostream>

#include "cli/Cli.h"
#include "core/Error.h"
#include "core/FileSystem.h"
#include "namelists/RenameMap.h"
#include "namelists/Scan.h"

namespace lorvane::cli {

namespace {

std::string readMap(const std::string& path) {
    try {
        fs::InputFile in(path);
        std::string text;
        char buffer[1 << 16];
        while (std::size_t got = in.read(buffer, sizeof buffer))
            text.append(buffer, got);
        return text;
    } catch (const fs::NotAFileError&) {
        throw;  // its text names the file already
    } catch (const IoError& e) {
        throw IoError("Cannot read map file " + path + ": " + e.what());
    }
}

}  // namespace

int runRename(const Args& args) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    std::optional<std::string> mapPath = args.value("map");
    if (!mapPath) {
        std::cerr << "option --map is required\n";
        return kUsage;
    }
    return runReported([&] {
        RenameMap map;
        if (std::optional<std::string> refusal = parseRenameMap(readMap(*mapPath), map)) {
            printMessage(std::cerr, *refusal);
            return int(kRefused);
        }
        MapSaveOutcome saved =
            saveWithMap(file, map, args.flag("copy") ? SaveMode::Copy : SaveMode::Replace);
        if (!saved.markerFound) {
            printMessage(std::cerr, kNotPcadAscii);
            return int(kRefused);
        }
        if (saved.missing) {
            const RenameMap::Item& m = map.items[*saved.missing];
            printMessage(std::cerr,
                         "map line " + std::to_string(m.line) +
                             " names an old name its list does not hold: " + std::string(m.text));
            return int(kRefused);
        }
        const SaveOutcome& outcome = saved.save;
        if (!outcome.saved()) {
            printMessage(std::cerr, outcome.message.text);
            return int(kRefused);
        }
        printResult(outcome.message.text);
        return int(kDone);
    });
}

}  // namespace lorvane::cli
