/*
 * Drives LaunchInterval with a clock set by hand, a list that collects its lines and a fixed
 * process age, so that the exact text can be compared. A last test asks the system for the real
 * process age.
 */
#include "LaunchIntervalTest.h"

#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/shell/LaunchInterval.h"

using namespace Sondrel;
using namespace std::chrono_literals;

namespace {

struct Recorded {
    std::chrono::nanoseconds now{};
    std::vector<std::string> lines;

    // The first two lambdas hold `this`, so the Recorded must stay in place for as long as the
    // interval is used.
    LaunchInterval make() {
        return LaunchInterval([this] { return now; }, [this](const std::string& line) { lines.push_back(line); },
                              [] { return std::optional<std::chrono::nanoseconds>(1'234'560us); });
    }
};

} // namespace

void LaunchIntervalTest::endsOnceAfterItBegan() {
    Recorded r;
    LaunchInterval interval = r.make();
    r.now = 5s;
    interval.begin();
    r.now = 5s + 250'060us;
    interval.begin(); // a second begin keeps the first start
    interval.end();
    r.now = 9s;
    interval.end();
    interval.begin();
    QCOMPARE(interval.state(), LaunchInterval::State::ended);
    // 250.06 ms is written as 250.1 and 1234.56 ms as 1234.6. The single line also shows that the
    // second end, at 9 s, wrote nothing.
    QCOMPARE(r.lines, std::vector<std::string>{"LaunchToOverview: 250.1 ms (1234.6 ms since the process started)"});
}

void LaunchIntervalTest::anEndBeforeTheBeginChangesNothing() {
    Recorded r;
    LaunchInterval interval = r.make();
    interval.end();
    QCOMPARE(interval.state(), LaunchInterval::State::notBegun);
    QVERIFY(r.lines.empty());
    interval.begin();
    QCOMPARE(interval.state(), LaunchInterval::State::open);
    interval.end();
    QCOMPARE(r.lines.size(), std::size_t(1));
    QCOMPARE(LaunchInterval::line(1ms, std::nullopt), std::string("LaunchToOverview: 1.0 ms (? ms since the process started)"));
}

void LaunchIntervalTest::theProcessAgeIsKnown() {
    const auto age = LaunchInterval::systemProcessAge();
    QVERIFY(age.has_value());
    QVERIFY(*age > 0ns);
    QVERIFY(*age < std::chrono::hours(24 * 365));
}
