#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Tarnwick/support/WorkTeam.h"

using Tarnwick::WorkTeam;

namespace {

// How often each piece ran, for `pieces` pieces run on `team`.
std::vector<int> timesEachPieceRan(WorkTeam& team, size_t pieces) {
    std::vector<std::atomic<int>> ran(pieces);
    team.run(pieces, [&](size_t piece) { ++ran[piece]; });
    std::vector<int> counts;
    for (const auto& count : ran) counts.push_back(count.load());
    return counts;
}

} // namespace

// Every piece runs exactly once and has run when run() returns, with or without helpers and for
// fewer or more pieces than threads.
TEST(WorkTeam, RunsEveryPieceOnceBeforeReturning) {
    for (size_t helpers : {0u, 1u, 3u, 7u}) {
        WorkTeam team(helpers);
        EXPECT_EQ(team.size(), helpers + 1);
        for (size_t pieces : {0u, 1u, 2u, 5u, 64u, 1000u}) {
            for (int round = 0; round < 20; ++round) {
                ASSERT_EQ(timesEachPieceRan(team, pieces), std::vector<int>(pieces, 1))
                    << helpers << " helpers, " << pieces << " pieces";
            }
        }
    }
}

// Pieces may run pieces of their own on the same team, and several threads may call at once,
// more of them than the team can offer at a time: nothing is lost and nothing waits forever.
TEST(WorkTeam, NestedAndConcurrentCallsAllFinish) {
    WorkTeam team(3);
    std::atomic<int> inner = 0;
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 20; ++caller) {
        callers.emplace_back([&] {
            team.run(4, [&](size_t) { team.run(8, [&](size_t) { ++inner; }); });
        });
    }
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(inner.load(), 20 * 4 * 8);
}
