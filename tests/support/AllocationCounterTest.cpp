// The zero-allocation tests are only as good as the counter: if its operator new were not the
// one linked in, they would all pass whatever the code did.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AllocationCounter;

TEST(AllocationCounter, CountsEachHeapAllocationBetweenStartAndStop) {
    std::vector<std::unique_ptr<std::string>> kept;
    kept.reserve(3);
    std::unique_ptr<int[]> array;

    AllocationCounter::start();
    EXPECT_EQ(AllocationCounter::stop(), 0);

    AllocationCounter::start();
    // Each: the string object, then its characters (too long to keep inline).
    for (int i = 0; i < 3; ++i) kept.push_back(std::make_unique<std::string>(64, 'x'));
    array.reset(new int[16]);
    const std::int64_t counted = AllocationCounter::stop();
    EXPECT_EQ(counted, 7);

    // Stopped, nothing more is counted; a new start begins from zero.
    kept.push_back(std::make_unique<std::string>(64, 'y'));
    AllocationCounter::start();
    EXPECT_EQ(AllocationCounter::stop(), 0);
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[3]->back(), 'y');
    array[15] = 1;
    EXPECT_EQ(array[15], 1);
}

}  // namespace
