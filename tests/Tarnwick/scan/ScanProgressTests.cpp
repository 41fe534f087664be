#include <gtest/gtest.h>

#include <cmath>

#include "Tarnwick/scan/ScanProgress.h"

using Tarnwick::ScanProgress;

TEST(ScanProgress, EqualityIsFieldByField) {
    ScanProgress a;
    ScanProgress b;
    EXPECT_EQ(a, b);
    b.isPaused = true;
    EXPECT_NE(a, b);
    b = a;
    b.approximateFraction = 0.0;
    EXPECT_NE(a, b);
    a.filesPerSecond = std::nan("");
    b = a;
    EXPECT_NE(a, b); // a rate that is not a number equals nothing
}
