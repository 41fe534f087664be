#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "Tarnwick/platform/ThreadPriority.h"

using namespace Tarnwick;

namespace {

int currentNiceness() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

} // namespace

// Each case runs on a thread of its own, its values counted from the test's own nice value.
TEST(ThreadPriority, LowersTheCallingThreadOnlyAndNeverRaisesIt) {
    struct Case {
        const char* what;
        int start;
        int asked;
        int expected;
    };
    const Case cases[] = {
        {"lowered", 0, 5, 5},
        {"already as nice", 5, 5, 5},
        {"already nicer: kept", 10, 5, 10},
    };
    const int base = currentNiceness();
    // The kernel caps niceness at 19: run already that nice (as under `nice -n 19`), the cases could
    // only see their values clamped.
    if (base + 10 > 19) GTEST_SKIP() << "the test runs at nice " << base << ", with no room to lower it by 10";
    for (const Case& c : cases) {
        int seen = -100;
        std::thread([&] {
            ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), base + c.start), 0);
            lowerCurrentThreadPriority(base + c.asked);
            seen = currentNiceness();
        }).join();
        EXPECT_EQ(seen, base + c.expected) << c.what;
        EXPECT_EQ(currentNiceness(), base) << c.what;
    }
}
