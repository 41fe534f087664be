#include "Sondrel/model/NetworkCapacityProbeTest.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include <QtTest>

#include "Sondrel/model/base/NetworkCapacityProbe.h"

using namespace Sondrel;
using Capacity = NetworkCapacityProbe::Capacity;

// One server answers, one hangs until let go: the read returns at its limit with the answer it has;
// while the hung read is held the mount is not read again; once it returns, it is.
void NetworkCapacityProbeTest::aMountThatDoesNotAnswerIsLeftOutAndNotAskedAgainWhileHeld() {
    struct Servers {
        std::mutex mutex;
        std::condition_variable changed;
        bool hungAnswers = false;
        std::map<std::string, int> asked;
    };
    auto servers = std::make_shared<Servers>();
    const NetworkCapacityProbe probe(
        [servers](const std::string& path) -> std::optional<Capacity> {
            std::unique_lock lock(servers->mutex);
            ++servers->asked[path];
            if (path == "/net/gone") return std::nullopt;
            if (path == "/net/hung") servers->changed.wait(lock, [&] { return servers->hungAnswers; });
            return Capacity{100, 40};
        },
        // Room for a loaded machine to start the threads and hear the servers that do answer.
        std::chrono::milliseconds(1000));
    const auto askedFor = [servers](const std::string& path) {
        std::lock_guard lock(servers->mutex);
        return servers->asked[path];
    };

    const auto first = probe.read({"/net/ok", "/net/hung", "/net/gone"});
    QCOMPARE(first.size(), std::size_t(1));
    QCOMPARE(first.at("/net/ok").available, uint64_t(40));
    QCOMPARE(probe.heldCount(), std::size_t(1));

    QVERIFY(probe.read({"/net/hung"}).empty());
    // The held read's thread asks in its own time; once it has, the read meanwhile has not asked again.
    QTRY_VERIFY_WITH_TIMEOUT(askedFor("/net/hung") > 0, 10'000);
    QCOMPARE(askedFor("/net/hung"), 1);
    {
        std::lock_guard lock(servers->mutex);
        servers->hungAnswers = true;
    }
    servers->changed.notify_all();
    QTRY_COMPARE(probe.heldCount(), std::size_t(0));
    QCOMPARE(probe.read({"/net/hung"}).size(), std::size_t(1));
    std::lock_guard lock(servers->mutex);
    QCOMPARE(servers->asked["/net/hung"], 2);
}
