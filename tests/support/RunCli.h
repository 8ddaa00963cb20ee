#pragma once
// Runs the built lorvane-cli with arguments and collects what it printed.

#include <string>
#include <vector>

namespace lorvane::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Environment entries ("NAME=value") are added to the child's environment.
// The program is the one built beside the tests, unless LORVANE_CLI names
// another command, e.g. "wine build-windows/lorvane-cli.exe" (words split at
// blanks, the first one looked up in PATH).
CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// The same for the fault-injecting build, LORVANE_CLI_FAULTS overriding it.
CliResult runCliFaults(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});
// Whether the command-line program under test is a Windows build.
bool cliIsWindows();
// A Windows program of wine's own, e.g. {"reg", "query", KEY}.
CliResult runWine(const std::vector<std::string>& args);

}  // namespace lorvane::test
