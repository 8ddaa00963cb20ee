// lorvane-cli: the batch front end over the same core as the GUI.
#include <csignal>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "cli/Cli.h"
#include "core/Codepage.h"

namespace lorvane::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"scan",
         "list every name the file declares",
         "usage: lorvane-cli scan [--codepage N] FILE\n"
         "Prints one line per entry of the seven lists, LIST<TAB>LINE<TAB>NAME,\n"
         "lists in tab order (nets comps compdefs patterndefs pads vias text),\n"
         "each list by old name ascending, equal names by file line.\n",
         {},
         {},
         runScan},
        {"tango",
         "convert an OrCAD Tango netlist to P-CAD Tango",
         "usage: lorvane-cli tango [--codepage N] FILE\n"
         "Writes FILE.net: everything before the first \"[\" line dropped, each\n"
         "component's footprint capitalised (by the code page) and put before\n"
         "the value. Prints the message of the Tools menu.\n",
         {},
         {},
         runTango},
        {"wirelist",
         "convert an OrCAD \"Wire List\" netlist to P-CAD Tango",
         "usage: lorvane-cli wirelist FILE\n"
         "Checks the report section by section and writes FILE.net. The first\n"
         "line that does not fit is reported on stderr (exit 2); the lines\n"
         "written before it stay in FILE.net.\n",
         {},
         {},
         runWireList},
        {"pinswap",
         "rebuild component pins with swap equivalences",
         "usage: lorvane-cli pinswap FILE\n"
         "Rebuilds every compPin line in part 1, gate class 1, numbered within its\n"
         "component, and makes (numParts 0) one; the file is rewritten in place.\n",
         {},
         {},
         runPinSwap},
        {"unique",
         "append a postfix to every originalName",
         "usage: lorvane-cli unique [--postfix XX] FILE\n"
         "Appends a two-letter postfix to the originalName of every compDef and\n"
         "rewrites the file in place. Without --postfix the next postfix of the\n"
         "sequence the program keeps (AA ... ZZ) is used and stored.\n",
         {"postfix"},
         {},
         runUnique},
        {"repeats",
         "list reference designators placed more than once",
         "usage: lorvane-cli repeats [--codepage N] FILE\n"
         "Prints LINE<TAB>NAME for every pattern line whose reference designator\n"
         "an earlier pattern line carried (compared without regard to case).\n",
         {},
         {},
         runRepeats},
        {"rename",
         "give entries new names from a map file, then save",
         "usage: lorvane-cli rename [--codepage N] FILE --map MAP [--copy]\n"
         "MAP holds lines LIST<TAB>OLD<TAB>NEW (LF or CR LF line ends), LIST one of\n"
         "nets comps pads vias text. Every entry of LIST whose old name is OLD (byte\n"
         "for byte) gets NEW. Then the file is saved as the window's \"&Save\" does\n"
         "(FILE is replaced by its rewritten text) or, with --copy, as \"Save a copy\"\n"
         "(FILE.pcb is written beside it). A malformed map line, or one naming an\n"
         "old name the list does not hold, is refused before anything is written.\n",
         {"map"},
         {"copy"},
         runRename},
        {"autorename",
         "number the nets with generated names, then save",
         "usage: lorvane-cli autorename [--codepage N] FILE [--mask M] [--copy]\n"
         "Selects the nets whose names hold four or more digits in a row (or are\n"
         "empty), gives them consecutive names from the mask M (default\n"
         "\"%0:s%1:.2d\": N00, N01, ..., skipping names already in use), prints\n"
         "OLD<TAB>NEW for each, then saves as \"rename\" does. A mask that fails\n"
         "(invalid, or the names come back to the first) saves nothing.\n",
         {"mask"},
         {"copy"},
         runAutorename},
    };
    return table;
}

namespace {

void printUsage(std::ostream& out) {
    out << "usage: lorvane-cli COMMAND [options] FILE\n"
           "       lorvane-cli COMMAND --help | --help | --version\n\n"
           "commands:\n";
    for (const Command& c : commands())
        out << "  " << c.name << "\t" << c.summary << "\n";
    out << "\noptions for every command:\n"
           "  --codepage N\tcode page of names: 1250, 1251 or 1252\n"
           "\nexit codes: 0 done, 1 bad usage, 2 input refused or check failed,\n"
           "3 input/output error\n";
}

}  // namespace

int run(int argc, char** argv) {
    if (argc < 2) {
        printUsage(std::cerr);
        return kUsage;
    }
    std::string name = argv[1];
    auto print = [](const std::string& text) {
        return runReported([&] {
            writeResults(text);
            return int(kDone);
        });
    };
    if (name == "--help" || name == "-h") {
        std::ostringstream usage;
        printUsage(usage);
        return print(usage.str());
    }
    if (name == "--version")
        return print(std::string("lorvane-cli ") + LORVANE_VERSION + "\n");
    for (const Command& c : commands()) {
        if (name != c.name)
            continue;
        std::vector<std::string> words(argv + 2, argv + argc);
        for (const std::string& w : words) {
            if (w == "--help" || w == "-h")
                return print(c.usage);
        }
        std::vector<std::string> valueOptions = c.valueOptions;
        valueOptions.push_back("codepage");
        Args args(words, valueOptions, c.flags);
        if (!args.ok()) {
            std::cerr << args.error() << "\n" << c.usage;
            return kUsage;
        }
        if (auto cp = args.value("codepage")) {
            int id = std::atoi(cp->c_str());
            if (!Codepage::isSupported(id)) {
                std::cerr << "unsupported code page " << *cp << " (1250, 1251 or 1252)\n";
                return kUsage;
            }
            setActiveCodepage(id);
        }
        return c.run(args);
    }
    std::cerr << "unknown command " << name << "\n";
    printUsage(std::cerr);
    return kUsage;
}

}  // namespace lorvane::cli

#ifdef _WIN32
namespace {

// The C runtime's argv is in the ANSI code page, which cannot hold every
// file name; the program takes its words as UTF-8 from the wide command line.
std::vector<std::string> utf8Arguments() {
    std::vector<std::string> words;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return words;
    for (int i = 0; i < count; ++i) {
        int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(n > 0 ? n - 1 : 0, '\0');
        if (n > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), n, nullptr, nullptr);
        words.push_back(std::move(word));
    }
    LocalFree(wide);
    return words;
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // Outputs are the same bytes as elsewhere: no LF becomes CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::vector<std::string> words = utf8Arguments();
    std::vector<char*> wordPointers;
    for (std::string& w : words)
        wordPointers.push_back(w.data());
    wordPointers.push_back(nullptr);
    if (!words.empty()) {
        argc = static_cast<int>(words.size());
        argv = wordPointers.data();
    }
#endif
#ifdef SIGPIPE
    // A reader that closes the pipe ends the program quietly, as it ends any
    // Unix tool, even when the parent started it with the signal ignored.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    return lorvane::cli::run(argc, argv);
}
