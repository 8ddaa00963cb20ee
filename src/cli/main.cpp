// lorvane-cli: the batch front end over the same core as the GUI.
#include <csignal>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>
#endif

#include "cli/CommandLine.h"
#include "cli/Commands.h"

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
        std::string word(n > 1 ? static_cast<std::size_t>(n - 1) : 0, '\0');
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
    using namespace lorvane::cli;
    // In the order --help lists them.
    static const Command* const commands[] = {
        &kScanCommand,    &kTangoCommand,  &kWireListCommand,   &kPinSwapCommand,  &kUniqueCommand,
        &kRepeatsCommand, &kRenameCommand, &kAutorenameCommand, &kRenumberCommand,
    };
    return static_cast<int>(run(commands, argc, argv));
}
