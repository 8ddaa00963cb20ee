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
CliResult runCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// The same for another build of the command-line program.
CliResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

}  // namespace lorvane::test
