#pragma once
// Runs the built lorvane-cli with arguments and collects what it printed.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace lorvane::test {

struct CliResult {
    int exitCode = -1;  // 128 + the signal for a program a signal ended
    std::string out;
    std::string err;
};

// The words that start a program, the first one looked up in PATH.
using Command = std::vector<std::string>;

// The command-line program under test: the one built beside the tests,
// unless LORVANE_CLI names another command, e.g. "wine
// build-windows/lorvane-cli.exe" (words split at blanks).
Command cliCommand();
// The same for the fault-injecting build, LORVANE_CLI_FAULTS overriding it.
Command cliFaultsCommand();
#ifdef LORVANE_GUI
// The window program, LORVANE_GUI overriding it.
Command guiCommand();
#endif
// Whether the command-line program under test is a Windows build.
bool cliIsWindows();

// Where a program's standard output goes: a file of the run's own (what
// was printed comes back in CliResult::out), another path such as
// /dev/full, or a pipe whose reader has gone.
struct Stdout {
    std::string path;  // empty: the run's own file
    bool closedPipe = false;
};

// A program started and running until finish() waits for it.
class CliProcess {
  public:
    CliProcess(const Command& command, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}, const Stdout& out = {});
    CliResult finish();

  private:
    std::unique_ptr<TempDir> m_dir;
    std::string m_outPath, m_errPath;
    bool m_captured = false;  // stdout went to the run's own file
    pid_t m_pid = -1;
};

// Environment entries ("NAME=value") are added to the child's environment.
CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
CliResult runCliFaults(const std::vector<std::string>& args,
                       const std::vector<std::string>& env = {});
// The same for another program, its stdout going where `out` says. A
// start that wine could not make is made again.
CliResult runProgram(const Command& command, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}, const Stdout& out = {});
// A Windows program of wine's own, e.g. {"reg", "query", KEY}.
CliResult runWine(const std::vector<std::string>& args);

}  // namespace lorvane::test
