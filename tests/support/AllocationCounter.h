#pragma once
// Counts heap allocations made between start() and stop(). The binary that links
// AllocationCounter.cpp gets a replaced global operator new.
#include <cstdint>

namespace testsupport {

class AllocationCounter {
  public:
    static void start();
    // Returns the allocations since start() and stops counting.
    static std::int64_t stop();
};

}  // namespace testsupport
