/*
 * Gets the failure points of a command from the record its process leaves behind. A run with plan
 * 0 gives the reference list of operation names. Each later run fails one position in that list
 * and must match it there by name before its result is handed to the check.
 */
#include "support/CliFaults.h"

#include <stdexcept>

#include "support/TestSupport.h"

namespace lorvane::test {

namespace {

// Inverts opName() by trying each listed value, so an operation left out of the list throws here
// even if opName() knows it.
fs::Op opNamed(const std::string& name) {
    for (fs::Op op : {fs::Op::Open, fs::Op::Write, fs::Op::Sync, fs::Op::Close, fs::Op::Replace,
                      fs::Op::Remove, fs::Op::Metadata, fs::Op::Lock, fs::Op::SyncFolder}) {
        if (name == opName(op))
            return op;
    }
    throw std::runtime_error("unknown file operation " + name);
}

}  // namespace

FaultyCliRun runCliFailingAt(std::size_t failAt, const std::vector<std::string>& args) {
    TempDir dir;
    std::string record = dir.file("ops");
    FaultyCliRun run;
    run.result =
        runCliFaults(args, {"LORVANE_TEST_FAULTS=" + std::to_string(failAt) + " " + record});
    std::string text = readFile(record);
    std::size_t start = 0;
    // Only text ended by a newline counts: "open\nwri" yields just "open".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        run.ops.push_back(text.substr(start, end - start));
    return run;
}

std::size_t forEachCliFailurePoint(
    const std::function<void()>& prepare, const std::vector<std::string>& args,
    const std::function<void(const FailurePoint&, const CliResult&)>& check) {
    prepare();
    FaultyCliRun clean = runCliFailingAt(0, args);
    if (clean.result.exitCode != 0)
        throw std::runtime_error("the clean run failed: " + clean.result.err);
    for (std::size_t k = 1; k <= clean.ops.size(); ++k) {
        prepare();
        FaultyCliRun run = runCliFailingAt(k, args);
        // The size test comes first because it guards the index k - 1. Operations after the k-th
        // may differ, since a failure can change what follows.
        if (run.ops.size() < k || run.ops[k - 1] != clean.ops[k - 1])
            throw std::logic_error("failure point " + std::to_string(k) + " (" + clean.ops[k - 1] +
                                   ") was not reached the same way again");
        check(FailurePoint{k, opNamed(clean.ops[k - 1]), clean.ops.size()}, run.result);
    }
    return clean.ops.size();
}

}  // namespace lorvane::test
