#pragma once
// Makes one write-side file operation of a run fail, for every operation the
// run performs: a clean run counts them (open, write, sync, close, metadata,
// replace, remove, through the file seam's fault hook), then the run is repeated once
// per failure point k with the k-th operation failing. The hook is always
// removed again when a run is over, however it ends.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/FileSystem.h"

namespace lorvane::test {

inline const char* opName(fs::Op op) {
    switch (op) {
        case fs::Op::Open:
            return "open";
        case fs::Op::Write:
            return "write";
        case fs::Op::Sync:
            return "sync";
        case fs::Op::Close:
            return "close";
        case fs::Op::Replace:
            return "replace";
        case fs::Op::Remove:
            return "remove";
        case fs::Op::Metadata:
            return "metadata";
        case fs::Op::Lock:
            return "lock";
        case fs::Op::SyncFolder:
            return "sync folder";
    }
    return "?";
}

// The text the file seam reports for an operation the hook fails.
inline const char* faultText(fs::Op op) {
    switch (op) {
        case fs::Op::Write:
        case fs::Op::Sync:
        case fs::Op::Close:
            return "Disk full";
        case fs::Op::Open:
        case fs::Op::Replace:
        case fs::Op::Remove:
        case fs::Op::Metadata:
        case fs::Op::Lock:
        case fs::Op::SyncFolder:
            break;
    }
    return "File access denied";
}

// Counts the operations it sees and fails the one numbered failAt (counting
// from 1; 0 fails none). Copies of hook() share the plan's record.
class FaultPlan {
  public:
    explicit FaultPlan(std::size_t failAt = 0) : m_state(std::make_shared<State>()) {
        m_state->failAt = failAt;
    }

    fs::FaultHook hook() const {
        return [state = m_state](fs::Op op) {
            state->ops.push_back(op);
            return state->ops.size() == state->failAt;
        };
    }

    // Every operation seen, in order, the failed one included.
    const std::vector<fs::Op>& ops() const { return m_state->ops; }
    bool fired() const { return m_state->failAt != 0 && m_state->ops.size() >= m_state->failAt; }

  private:
    struct State {
        std::size_t failAt = 0;
        std::vector<fs::Op> ops;
    };
    std::shared_ptr<State> m_state;
};

// Installs a hook for its own lifetime.
class ScopedFaultHook {
  public:
    explicit ScopedFaultHook(fs::FaultHook hook) { fs::setFaultHook(std::move(hook)); }
    ~ScopedFaultHook() { fs::setFaultHook({}); }
    ScopedFaultHook(const ScopedFaultHook&) = delete;
    ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

// Runs once under the plan and returns what the plan saw.
inline FaultPlan runUnder(FaultPlan plan, const std::function<void()>& run) {
    ScopedFaultHook installed(plan.hook());
    run();
    return plan;
}

struct FailurePoint {
    std::size_t index;  // from 1
    fs::Op op;
    std::size_t total;  // failure points of the path
};

// prepare() sets up a run (inputs, scripted answers), run() performs the path.
// After a clean counting run, each failure point gets prepare(), a run with
// that operation failing, and check(point). Returns the number of points.
// A run that does not reach its failure point means the path is not
// repeatable, which would make the count meaningless: that throws.
inline std::size_t forEachFailurePoint(const std::function<void()>& prepare,
                                       const std::function<void()>& run,
                                       const std::function<void(const FailurePoint&)>& check) {
    prepare();
    const std::vector<fs::Op> ops = runUnder(FaultPlan(), run).ops();
    for (std::size_t k = 1; k <= ops.size(); ++k) {
        prepare();
        FaultPlan plan = runUnder(FaultPlan(k), run);
        if (!plan.fired() || plan.ops()[k - 1] != ops[k - 1])
            throw std::logic_error("failure point " + std::to_string(k) + " (" +
                                   opName(ops[k - 1]) + ") was not reached the same way again");
        check(FailurePoint{k, ops[k - 1], ops.size()});
    }
    return ops.size();
}

inline std::string describe(const FailurePoint& p) {
    return "failure point " + std::to_string(p.index) + " of " + std::to_string(p.total) + " (" +
           opName(p.op) + ")";
}

}  // namespace lorvane::test
