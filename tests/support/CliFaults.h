#pragma once
// The failure points of a CLI command: the command runs in a test build of
// lorvane-cli that takes a fault plan from its environment (see
// CliFaultInjector.cpp), once clean to count its write-side operations and
// then once per operation with that one failing.

#include <functional>
#include <string>
#include <vector>

#include "support/FaultPlan.h"
#include "support/RunCli.h"

namespace lorvane::test {

struct FaultyCliRun {
    CliResult result;
    std::vector<std::string> ops;  // names as opName() gives them
};

// Runs the fault-injecting CLI with the failAt-th operation failing (0: none).
FaultyCliRun runCliFailingAt(std::size_t failAt, const std::vector<std::string>& args);

// As forEachFailurePoint(): prepare() before every run, check() after each
// failing one with what the command printed and returned. Returns the number
// of failure points; throws when a run does not reach its point.
std::size_t forEachCliFailurePoint(
    const std::function<void()>& prepare, const std::vector<std::string>& args,
    const std::function<void(const FailurePoint&, const CliResult&)>& check);

}  // namespace lorvane::test
