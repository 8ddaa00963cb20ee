// lorvane-cli tango FILE and lorvane-cli wirelist FILE: the two netlist
// conversions, writing FILE.net exactly as the Tools menu does.
#include "cli/Commands.h"
#include "cli/Output.h"
#include "core/Text.h"
#include "tools/TangoConversion.h"
#include "tools/WireListConversion.h"

namespace lorvane::cli {

namespace {

// The conversion is a template argument, so each instantiation is a plain function taking only the
// file, which a command's lambda can return as its Run without capturing anything.
template <void (*convert)(const std::string&, const std::string&)>
Exit runConversion(const std::string& file) {
    // Nothing is caught here: a conversion that throws skips the message below, so the message on
    // stdout means that the conversion returned normally.
    convert(file, netlistOutputPath(file));
    // Flushes at once and throws if stdout fails, by which time the conversion has already run.
    printResult(netlistCreatedText(fileNamePart(file)));
    return Exit::Done;
}

}  // namespace

// The lambda ignores the parser because the command declares no options of its own; rename and
// renumber pass nullptr here and fill the next member instead.
const Command kTangoCommand = {
    "tango",
    "convert an OrCAD Tango netlist to P-CAD Tango",
    "usage: lorvane-cli tango [--codepage N] FILE\n"
    "Writes FILE.net: everything before the first \"[\" line dropped, each\n"
    "component's footprint capitalised (by the code page) and put before\n"
    "the value. Prints the message of the Tools menu.\n",
    [](CLI::App&) -> Run { return runConversion<convertTangoFile>; },
};

// Since a refused report leaves its partial output behind, a caller must go by the exit code, not
// by whether FILE.net exists.
const Command kWireListCommand = {
    "wirelist",
    "convert an OrCAD \"Wire List\" netlist to P-CAD Tango",
    "usage: lorvane-cli wirelist FILE\n"
    "Checks the report section by section and writes FILE.net. The first\n"
    "line that does not fit is reported on stderr (exit 2); the lines\n"
    "written before it stay in FILE.net.\n",
    [](CLI::App&) -> Run { return runConversion<convertWireListFile>; },
};

}  // namespace lorvane::cli
