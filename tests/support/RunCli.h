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
    CliProcess(const std::string& program, const std::vector<std::string>& args,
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
// The same for another build of the command-line program.
CliResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

}  // namespace lorvane::test
