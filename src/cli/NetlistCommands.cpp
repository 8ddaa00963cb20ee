// lorvane-cli tango FILE and lorvane-cli wirelist FILE: the two netlist
// conversions, writing FILE.net exactly as the Tools menu does.
#include <iostream>

#include "cli/Cli.h"
#include "core/Text.h"
#include "tools/TangoConversion.h"
#include "tools/WireListConversion.h"

namespace lorvane::cli {

namespace {

int runConversion(const Args& args, void (*convert)(const std::string&, const std::string&)) {
    std::string file;
    if (!singleFile(args, file))
        return kUsage;
    return runReported([&] {
        convert(file, netlistOutputPath(file));
        printResult(netlistCreatedText(fileNamePart(file)));
        return int(kDone);
    });
}

}  // namespace

int runTango(const Args& args) {
    return runConversion(args, convertTangoFile);
}

int runWireList(const Args& args) {
    return runConversion(args, convertWireListFile);
}

}  // namespace lorvane::cli
