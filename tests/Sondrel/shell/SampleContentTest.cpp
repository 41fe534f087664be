/*
 * Pins the sample data shown in place of a real scan, so that a change to its figures, paths or
 * order is noticed. The gigabyte helper is checked first. Then the clutter and duplicate groups
 * are compared with the flat rows that sampleInsightRows gives for the same kinds, followed by the
 * other lists and the overview cards. Expected values are written out here, not computed by the
 * code under test, and paths are built on one made-up home folder.
 */
#include "Sondrel/shell/SampleContentTest.h"

#include <numeric>

#include <QtTest>

#include "Sondrel/overview/SampleContent.h"

using namespace Sondrel;

namespace {

const std::string home = "/Users/sample";

// The start value is a uint64_t because std::accumulate sums in the type of its start value. With
// a plain 0 the sum would be an int, far too small for 61.2 GB.
uint64_t totalLogical(const std::vector<InsightRow>& rows) {
    return std::accumulate(rows.begin(), rows.end(), uint64_t{0},
                           [](uint64_t sum, const InsightRow& row) { return sum + row.size.logical; });
}

} // namespace

void SampleContentTest::gigabytesRoundHalvesAway_data() {
    QTest::addColumn<double>("gigabytes");
    QTest::addColumn<quint64>("bytes");
    QTest::newRow("6.1") << 6.1 << quint64(6'100'000'000);
    QTest::newRow("115.1") << 115.1 << quint64(115'100'000'000);
    QTest::newRow("0.7") << 0.7 << quint64(700'000'000);
    // Rounding is to whole megabytes: 0.0005 GB is 0.5 MB, and the half goes up to 1 MB. Rounding
    // also hides the binary error in values such as 6.1.
    QTest::newRow("a half megabyte rounds up") << 0.0005 << quint64(1'000'000);
    QTest::newRow("zero") << 0.0 << quint64(0);
}

void SampleContentTest::gigabytesRoundHalvesAway() {
    QFETCH(double, gigabytes);
    QFETCH(quint64, bytes);
    // QCOMPARE wants both sides of one type, and uint64_t and quint64 can be different types of
    // the same size.
    QCOMPARE(quint64(sampleGigabytes(gigabytes)), bytes);
}

void SampleContentTest::clutterGroupsAndTheirTotal() {
    const auto& groups = sampleClutterGroups();
    QCOMPARE(groups.size(), std::size_t(7));
    // The flat list must hold the groups' rows in the same order, as the loop below compares them
    // index by index.
    const std::vector<InsightRow> rows = sampleInsightRows(InsightKind::developerClutter);
    QCOMPARE(rows.size(), std::size_t(7));
    QCOMPARE(totalLogical(rows), uint64_t(61'200'000'000));
    for (std::size_t index = 0; index < groups.size(); ++index) {
        QCOMPARE(groups[index].rows.size(), std::size_t(1));
        QCOMPARE(groups[index].rows.front(), rows[index]);
        // The tag follows the group's label: safeToRebuild gives the tag of that name, and the
        // other label gives reviewFirst.
        const ItemTag expected = groups[index].label == Tarnwick::ClutterLabel::safeToRebuild ? ItemTag::safeToRebuild
                                                                                              : ItemTag::reviewFirst;
        QCOMPARE(rows[index].tags, std::vector<ItemTag>{expected});
    }
    const InsightRow& nodeModules = groups[2].rows.front();
    // A row for a folder uses its full path as its id, and its name is the last part of that path.
    QCOMPARE(nodeModules.path(), home + "/Projects/webapp/node_modules");
    QCOMPARE(nodeModules.id(), nodeModules.path());
    QCOMPARE(nodeModules.name(), std::string("node_modules"));
    QCOMPARE(nodeModules.generation, uint64_t(1));
    QCOMPARE(nodeModules.detail, std::optional<QString>(QStringLiteral("41 folders")));
    QCOMPARE(groups[4].label, Tarnwick::ClutterLabel::reviewFirst);
    // Two calls must return the same object, so references taken from the list stay usable.
    QCOMPARE(&sampleClutterGroups(), &groups);
}

void SampleContentTest::duplicateGroups() {
    const auto& groups = sampleDuplicateGroups();
    QCOMPARE(groups.size(), std::size_t(4));
    QCOMPARE(sampleInsightRows(InsightKind::duplicates).size(), std::size_t(9));

    const DuplicateGroupRow& docker = groups[2];
    QCOMPARE(docker.name, std::string("Docker.dmg"));
    QCOMPARE(docker.id, docker.name);
    QCOMPARE(docker.sizePerCopy, uint64_t(700'000'000));
    // One copy is kept, so three copies of 700 MB free two of them: 2 x 700 MB = 1.4 GB.
    QCOMPARE(docker.estimatedFreed, uint64_t(1'400'000'000));
    QVERIFY(docker.isVerified);
    QVERIFY(!docker.modified);
    const std::vector<std::string> folders{"Documents/Software", "Downloads", "Desktop"};
    QCOMPARE(docker.copies.size(), folders.size());
    for (std::size_t index = 0; index < folders.size(); ++index) {
        QCOMPARE(docker.copies[index].path(), home + "/" + folders[index] + "/Docker.dmg");
        QCOMPARE(docker.copies[index].name(), std::string("Docker.dmg"));
        QCOMPARE(docker.copies[index].size, (Tarnwick::SizePair{700'000'000, 700'000'000}));
    }

    for (const DuplicateGroupRow& group : groups) {
        // Only this group shares storage between its copies, and each of its copies carries the
        // second tag. Vectors compare in order, so `duplicate` must come first.
        const bool shares = group.name == "Sample library.aif";
        QCOMPARE(group.hasSharedStorage, shares);
        const std::vector<ItemTag> tags =
            shares ? std::vector<ItemTag>{ItemTag::duplicate, ItemTag::mayShareStorage} : std::vector<ItemTag>{ItemTag::duplicate};
        for (const InsightRow& copy : group.copies) QCOMPARE(copy.tags, tags);
    }
    QCOMPARE(groups[0].estimatedFreed, uint64_t(6'100'000'000));
}

void SampleContentTest::possibleDuplicateTakesNoLocalSpace() {
    const auto& possible = samplePossibleDuplicates();
    QCOMPARE(possible.size(), std::size_t(1));
    const DuplicateGroupRow& group = possible.front();
    // The prefix keeps this id apart from those of verified groups, which use the bare name as
    // Docker.dmg does above.
    QCOMPARE(group.id, std::string("possible:Annual report.pdf"));
    QVERIFY(!group.isVerified);
    // Nothing is promised for an unverified group, even though its second copy has a size of 200
    // MB.
    QCOMPARE(group.estimatedFreed, uint64_t(0));
    QCOMPARE(group.copies.size(), std::size_t(2));
    // The pair's second figure is zero because this copy is in the cloud only, as its tag says.
    QCOMPARE(group.copies[1].size, (Tarnwick::SizePair{200'000'000, 0}));
    QCOMPARE(group.copies[1].tags, (std::vector<ItemTag>{ItemTag::duplicate, ItemTag::cloudOnly}));
    QCOMPARE(group.copies[0].tags, std::vector<ItemTag>{ItemTag::duplicate});
}

void SampleContentTest::listsOfEveryKind_data() {
    // The kind travels as an int, so the enum needs no meta-type; the test casts it back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("firstPath");
    QTest::addColumn<quint64>("firstBytes");
    QTest::addColumn<QString>("firstDetail");
    QTest::newRow("bigForgotten") << int(InsightKind::bigForgotten) << QStringLiteral("Downloads/Win11_24H2.iso")
                                  << quint64(6'200'000'000) << QStringLiteral("Last opened Mar 2024");
    QTest::newRow("largestFiles") << int(InsightKind::largestFiles)
                                  << QStringLiteral("Library/Containers/com.docker.docker/Data/vms/0/data/Docker.raw")
                                  << quint64(14'200'000'000) << QStringLiteral("Modified Nov 2026");
    QTest::newRow("oldInstallers") << int(InsightKind::oldInstallers) << QStringLiteral("Downloads/macOS-Sonoma.pkg")
                                   << quint64(3'000'000'000) << QStringLiteral("412 days old");
    // An empty folder takes no bytes and has no detail, so both expected values are empty.
    QTest::newRow("emptyFolders") << int(InsightKind::emptyFolders) << QStringLiteral("Projects/old-prototype/assets")
                                  << quint64(0) << QString();
}

void SampleContentTest::listsOfEveryKind() {
    QFETCH(int, kind);
    QFETCH(QString, firstPath);
    QFETCH(quint64, firstBytes);
    QFETCH(QString, firstDetail);
    const std::vector<InsightRow> rows = sampleInsightRows(static_cast<InsightKind>(kind));
    QCOMPARE(rows.size(), std::size_t(3));
    // Only the first row is checked in full, so the order of each list matters here.
    QCOMPARE(QString::fromStdString(rows[0].path()), QString::fromStdString(home) + "/" + firstPath);
    QCOMPARE(rows[0].id(), rows[0].path());
    QCOMPARE(quint64(rows[0].size.allocated), firstBytes);
    // A missing detail is compared as an empty string, which is what the emptyFolders row expects.
    QCOMPARE(rows[0].detail.value_or(QString()), firstDetail);
    for (const InsightRow& row : rows) QVERIFY(row.tags.empty());
}

void SampleContentTest::byTypeHasNoSystemRow() {
    const std::vector<InsightRow> rows = sampleInsightRows(InsightKind::byType);
    QStringList names;
    for (const InsightRow& row : rows) {
        names << QString::fromStdString(std::string(row.name()));
        // These rows stand for whole categories, not for items on disk, so the name serves as the
        // id and the path is empty.
        QCOMPARE(row.id(), row.name());
        QVERIFY(row.path().empty());
    }
    // The list is exact and in order, so a system row would fail here, as would a renamed
    // category.
    QCOMPARE(names, (QStringList{"Developer", "Apps", "Video & audio", "Photos & images", "Documents",
                                 "Installers & archives", "Other"}));
    QCOMPARE(rows.front().size, (Tarnwick::SizePair{115'100'000'000, 115'100'000'000}));
}

void SampleContentTest::overviewCards() {
    const auto& cards = sampleOverviewCards();
    QCOMPARE(cards.size(), std::size_t(4));
    QCOMPARE(cards[0].id, InsightKind::developerClutter);
    // The card's 22.4 GB is a separate figure from the 61.2 GB that the clutter rows add up to, so
    // changing one does not change the other.
    QCOMPARE(cards[0].total, std::optional<uint64_t>(22'400'000'000));
    QCOMPARE(cards[0].badge, std::optional(Tarnwick::ClutterLabel::safeToRebuild));
    QCOMPARE(cards[1].subtitle.translated(), QStringLiteral("312 groups of identical files"));
    // Two file names come first, then a count for the others.
    QCOMPARE(cards[2].chips, (QStringList{"screen-recording.mov", "Win11.iso", "+14"}));
    QVERIFY(cards[3].chips.isEmpty());
    for (const InsightCardModel& card : cards) {
        // Sample cards show their total and offer nothing to run, so neither optional field is
        // set.
        QVERIFY(!card.valueText);
        QVERIFY(!card.action);
    }
}
