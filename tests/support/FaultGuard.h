#pragma once
// Installs a file-system fault hook for the lifetime of a test scope.

#include <utility>

#include "core/FileSystem.h"

namespace lorvane::test {

class FaultGuard {
  public:
    explicit FaultGuard(fs::FaultHook hook) { fs::setFaultHook(std::move(hook)); }
    ~FaultGuard() { fs::setFaultHook({}); }
    FaultGuard(const FaultGuard&) = delete;
    FaultGuard& operator=(const FaultGuard&) = delete;
};

}  // namespace lorvane::test
