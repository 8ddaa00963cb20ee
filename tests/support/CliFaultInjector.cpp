// Linked into a test build of lorvane-cli only: reads a fault plan from the
// environment before main() runs, so that a test can make the k-th
// write-side file operation of a command fail, and on exit writes the
// operations the command performed to a file, one name a line.
//   LORVANE_TEST_FAULTS="K PATH"   K from 1, or 0 to fail none
//   LORVANE_TEST_BUG=1             the first write throws std::logic_error,
//                                  as a bug of the program would
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/FaultPlan.h"

namespace {

class EnvironmentFaultPlan {
  public:
    EnvironmentFaultPlan() {
        if (std::getenv("LORVANE_TEST_BUG")) {
            lorvane::fs::setFaultHook([thrown = false](lorvane::fs::Op op) mutable {
                if (op == lorvane::fs::Op::Write && !thrown) {
                    thrown = true;
                    throw std::logic_error("a test stands in for a bug");
                }
                return false;
            });
            return;
        }
        const char* spec = std::getenv("LORVANE_TEST_FAULTS");
        if (!spec)
            return;
        std::istringstream in(spec);
        std::size_t failAt = 0;
        in >> failAt >> std::ws;
        std::getline(in, m_record);
        m_plan = lorvane::test::FaultPlan(failAt);
        lorvane::fs::setFaultHook(m_plan.hook());
    }
    ~EnvironmentFaultPlan() {
        if (m_record.empty())
            return;
        lorvane::fs::setFaultHook({});
        std::ofstream out(m_record, std::ios::binary | std::ios::trunc);
        for (lorvane::fs::Op op : m_plan.ops())
            out << lorvane::test::opName(op) << '\n';
    }

  private:
    lorvane::test::FaultPlan m_plan;
    std::string m_record;
};

const EnvironmentFaultPlan installed;

}  // namespace
