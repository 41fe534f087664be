/*
 * Checks how a SidebarInputs value turns into sections of rows, and how SidebarView puts those
 * sections on screen. The tests fill an Inputs, pass it to SidebarSection::sections and address
 * the result by position: the untitled fixed rows at 0, then Insights, Cloud and Drives. The view
 * tests hand the same sections to show() with the destination to select, then read back headings,
 * rows and reported picks. Nothing is scanned or mounted, because volumes and totals are plain
 * values made here.
 */
#include "Sondrel/shell/SidebarSectionTest.h"

#include <QLabel>
#include <QLocale>
#include <QtTest>

#include "Sondrel/shell/SidebarSection.h"
#include "Sondrel/shell/SidebarView.h"

using namespace Sondrel;
using Inputs = SidebarInputs;

// Lets the setup functions travel as a column of test data, which needs a type known to Qt's
// meta-type system. The macro specialises a Qt template, so it has to stand outside the
// namespaces.
Q_DECLARE_METATYPE(std::function<void(Sondrel::SidebarInputs&)>)

namespace {

// Keeps the order of the items, so comparing the list also catches a row that is missing, extra or
// out of place.
QStringList titles(const SidebarSection& section) {
    QStringList list;
    for (const SidebarItem& item : section.items) list << item.title;
    return list;
}

// The id doubles as name and as the last part of the path: volume("disk", 100, 10) sits at
// /media/disk. Tests that need isNetwork or isInternal set them on the result.
Tarnwick::VolumeInfo volume(std::string id, uint64_t total, uint64_t available, std::optional<std::string> container = {}) {
    Tarnwick::VolumeInfo info;
    info.id = id;
    info.name = id;
    info.path = "/media/" + id;
    info.total = total;
    info.available = available;
    info.containerID = std::move(container);
    return info;
}

} // namespace

void SidebarSectionTest::fixedRowsFollowTheScanAndTheTray() {
    Inputs inputs;
    inputs.scanRunning = true;
    // front() refers into a temporary vector, so the section is copied out; a reference would
    // dangle after this statement.
    SidebarSection first = SidebarSection::sections(inputs).front();
    QVERIFY(!first.title);
    QCOMPARE(titles(first), (QStringList{"Scanning…", "Overview", "Explore", "Review Tray"}));
    QVERIFY(first.items.front().destination == Destination::scanning());
    QCOMPARE(first.items.front().symbol, QStringLiteral("arrow.clockwise"));
    // With the tray inputs left at their defaults the tray row carries no figure at all, not a
    // zero.
    QVERIFY(!first.items.back().detail);

    inputs.scanRunning = false;
    inputs.trayItemCount = 1;
    // Decimal units are the default: 2,500,000,000 / 1,000,000,000 gives "2.5 GB", where binary
    // units would give about 2.3.
    inputs.trayEstimate = 2'500'000'000;
    first = SidebarSection::sections(inputs).front();
    QCOMPARE(titles(first), (QStringList{"Overview", "Explore", "Review Tray"}));
    QCOMPARE(first.items.back().detail, QStringLiteral("2.5 GB"));
}

// A row holds a function that changes default inputs, the insight to look at and the detail
// expected there. Together the rows fix the precedence: a known total first, then the progress of
// the coordinator, then nothing.
void SidebarSectionTest::insightDetails_data() {
    QTest::addColumn<std::function<void(Inputs&)>>("setup");
    QTest::addColumn<InsightKind>("kind");
    QTest::addColumn<QString>("detail");
    // Stands for an absent detail, since the column is a plain QString. insightDetails puts the
    // same text in place of an empty optional, so the two spellings must agree.
    const QString none = QStringLiteral("<none>");
    using Total = Inputs::Total;
    QTest::newRow("count, grouped") << std::function<void(Inputs&)>([](Inputs& in) {
        // The comma in "1,234" depends on the United States locale that insightDetails sets before
        // asking for the sections.
        in.insightTotals[InsightKind::emptyFolders] = Total::ofCount(1234);
    }) << InsightKind::emptyFolders << "1,234";
    QTest::newRow("bytes") << std::function<void(Inputs&)>([](Inputs& in) {
        in.insightTotals[InsightKind::largestFiles] = Total::ofBytes(3'000'000'000);
    }) << InsightKind::largestFiles << "3 GB";
    QTest::newRow("bytes, binary units") << std::function<void(Inputs&)>([](Inputs& in) {
        in.useBinaryUnits = true;
        // 3 shifted by 30 bits is 3,221,225,472 bytes, exactly 3 GiB. The ull suffix matters: the
        // value doesn't fit a 32-bit int.
        in.insightTotals[InsightKind::largestFiles] = Total::ofBytes(3ull << 30);
    }) << InsightKind::largestFiles << "3 GiB";
    // Leaving insights unset reads as still pending, so the ellipsis appears; an idle coordinator,
    // further down, gives no detail.
    QTest::newRow("no coordinator") << std::function<void(Inputs&)>([](Inputs&) {}) << InsightKind::bigForgotten
                                    << "…";
    QTest::newRow("no coordinator, duplicates") << std::function<void(Inputs&)>([](Inputs&) {})
                                                << InsightKind::duplicates << "…";
    QTest::newRow("idle coordinator") << std::function<void(Inputs&)>([](Inputs& in) { in.insights = Inputs::Insights{}; })
                                      << InsightKind::bigForgotten << none;
    // The first flag marks the general computation and the second the check for duplicates.
    QTest::newRow("computing") << std::function<void(Inputs&)>([](Inputs& in) { in.insights = Inputs::Insights{true, false}; })
                               << InsightKind::oldInstallers << "…";
    // Duplicates follow the second flag alone, so a general computation leaves their row without a
    // detail.
    QTest::newRow("computing, duplicates not checking")
        << std::function<void(Inputs&)>([](Inputs& in) { in.insights = Inputs::Insights{true, false}; })
        << InsightKind::duplicates << none;
    QTest::newRow("duplicates checking")
        << std::function<void(Inputs&)>([](Inputs& in) { in.insights = Inputs::Insights{false, true}; })
        << InsightKind::duplicates << "checking…";
    // Both flags are set, yet the figure shows: a total already known isn't hidden while work goes
    // on.
    QTest::newRow("a total wins over computing") << std::function<void(Inputs&)>([](Inputs& in) {
        in.insights = Inputs::Insights{true, true};
        in.insightTotals[InsightKind::duplicates] = Total::ofBytes(1'000);
    }) << InsightKind::duplicates << "1 KB";
}

void SidebarSectionTest::insightDetails() {
    QFETCH(std::function<void(Inputs&)>, setup);
    QFETCH(InsightKind, kind);
    QFETCH(QString, detail);
    const QLocale before;
    // Digit grouping follows the default locale, so it is fixed here to keep the expected texts
    // the same on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Inputs inputs;
    setup(inputs);
    const SidebarSection insights = SidebarSection::sections(inputs)[1];
    // Restored before the first comparison, because a failing QCOMPARE returns from the function
    // at once and would leave the changed locale to later tests.
    QLocale::setDefault(before);
    QCOMPARE(insights.title, QStringLiteral("Insights"));
    QCOMPARE(titles(insights), (QStringList{"Developer clutter", "Duplicates", "Big & forgotten", "Largest files",
                                            "Old installers", "By file type", "Empty folders"}));
    // The enumerator's number serves as the row index, so InsightKind must keep the order of the
    // titles above: Duplicates, second in the list, has to be 1. The destination check catches a
    // mismatch.
    const SidebarItem& item = insights.items[static_cast<std::size_t>(kind)];
    QVERIFY(item.destination == Destination::insight(kind));
    QCOMPARE(item.detail.value_or(QStringLiteral("<none>")), detail);
}

// The two cloud folders stay the same throughout while the table varies the Photos phase and
// estimate. An estimate brings the row in even when the phase is failed or unset; without one,
// only denied and estimating do.
void SidebarSectionTest::cloudAndPhotosRows() {
    Inputs inputs;
    Tarnwick::CloudSummary iCloud{{Tarnwick::CloudProvider::iCloudDrive(), "iCloud Drive", "/home/a/iCloud"}, {5'000'000, 0}, {}, 0, 0};
    Tarnwick::CloudSummary dropbox{{Tarnwick::CloudProvider::dropbox(), "Dropbox", "/home/a/Dropbox"}, {}, {}, 0, 0};
    inputs.cloud = {iCloud, dropbox};
    using Phase = Inputs::PhotosPhase;
    const struct {
        std::optional<Phase> phase;
        std::optional<uint64_t> estimate;
        std::optional<QString> photosDetail; // absent: no Photos row
        // Kept apart from photosDetail because a row can be shown without a detail, as with denied
        // and estimating.
        bool shown;
    } table[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {Phase::off, std::nullopt, std::nullopt, false},
        {Phase::failed, std::nullopt, std::nullopt, false},
        {Phase::denied, std::nullopt, std::nullopt, true},
        {Phase::estimating, std::nullopt, std::nullopt, true},
        {Phase::failed, 7'000'000'000, QStringLiteral("≈7 GB"), true},
        {std::nullopt, 7'000'000'000, QStringLiteral("≈7 GB"), true},
    };
    for (const auto& row : table) {
        inputs.photosPhase = row.phase;
        inputs.photosEstimateTotal = row.estimate;
        const SidebarSection cloud = SidebarSection::sections(inputs)[2];
        QCOMPARE(cloud.title, QStringLiteral("Cloud"));
        QCOMPARE(cloud.items[0].symbol, QStringLiteral("icloud"));
        QCOMPARE(cloud.items[0].detail, QStringLiteral("5 MB"));
        QVERIFY(cloud.items[0].destination == Destination::cloud(iCloud.location));
        QCOMPARE(cloud.items[1].symbol, QStringLiteral("externaldrive.connected.to.line.below"));
        // Two cloud folders make two rows, and Photos adds a third at the end.
        QCOMPARE(cloud.items.size(), row.shown ? 3u : 2u);
        // Without the Photos row there is no items[2], so reading on would run past the end.
        if (!row.shown) continue;
        QCOMPARE(cloud.items[2].title, QStringLiteral("Photos library"));
        QCOMPARE(cloud.items[2].detail, row.photosDetail);
    }
}

// Five volumes cover the cases that matter for symbol, free space and meter; the rows keep the
// order of the input, which the indices below rely on.
void SidebarSectionTest::drivesShareTheirContainersFreeSpace() {
    Inputs inputs;
    auto network = volume("nas", 100, 50);
    // Marked as both network and internal to show that the network symbol wins.
    network.isNetwork = network.isInternal = true;
    auto internal = volume("disk", 1000, 400, "box");
    internal.isInternal = true;
    inputs.volumes = {internal, volume("data", 1000, 400, "box"), volume("usb", 0, 0), network,
                      volume("full", 10, 20)};
    const SidebarSection drives = SidebarSection::sections(inputs)[3];
    QCOMPARE(drives.title, QStringLiteral("Drives"));
    QCOMPARE(drives.items.size(), 5u);
    QCOMPARE(drives.items[0].symbol, QStringLiteral("internaldrive"));
    QCOMPARE(drives.items[0].detail, QStringLiteral("400 bytes free"));
    // The meter is the used share: (1000 - 400) / 1000 = 0.6.
    QCOMPARE(drives.items[0].meter, 0.6);
    QVERIFY(drives.items[0].destination == Destination::drive("disk"));
    // The second volume of container "box" repeats neither figure, so the same 400 bytes aren't
    // offered twice.
    QVERIFY(!drives.items[1].detail && !drives.items[1].meter);
    QCOMPARE(drives.items[2].symbol, QStringLiteral("externaldrive"));
    // A total of zero has to give an empty meter instead of a division by zero.
    QCOMPARE(drives.items[2].meter, 0.0);
    QCOMPARE(drives.items[3].symbol, QStringLiteral("server.rack"));
    // Here more is available (20) than the total (10). The fields are unsigned, so a plain 10 - 20
    // would wrap to a huge number; the meter must stay at 0.
    QCOMPARE(drives.items[4].meter, 0.0);
}

// Halves round up: 0.625 is 62.5 percent and is read as 63, and 0.005 is half a percent and is
// read as 1.
void SidebarSectionTest::meterIsReadAsAWholePercentage_data() {
    QTest::addColumn<double>("meter");
    QTest::addColumn<QString>("spoken");
    QTest::newRow("0") << 0.0 << "0 percent full";
    QTest::newRow("0.625") << 0.625 << "63 percent full";
    QTest::newRow("0.005") << 0.005 << "1 percent full";
    QTest::newRow("1") << 1.0 << "100 percent full";
}

void SidebarSectionTest::meterIsReadAsAWholePercentage() {
    QFETCH(double, meter);
    QFETCH(QString, spoken);
    SidebarItem item{QStringLiteral("d"), QStringLiteral("internaldrive"), Destination::drive("d"), {}, meter};
    QCOMPARE(item.accessibleValue(), spoken);
    // Without a meter there must be no spoken value, not "0 percent full".
    item.meter.reset();
    QVERIFY(item.accessibleValue().isEmpty());
}

// Default inputs still give four sections, which is what makes addressing them by position
// possible.
void SidebarSectionTest::emptySectionsStayListed() {
    const std::vector<SidebarSection> sections = SidebarSection::sections(Inputs{});
    QCOMPARE(sections.size(), 4u);
    QVERIFY(sections[2].items.empty());
    QVERIFY(sections[3].items.empty());
}

void SidebarSectionTest::theViewHeadsEmptySectionsToo() {
    // Picks out the three headings by their text and ignores the other labels in the view. A
    // heading shown twice would appear twice in the list and fail the comparison.
    const auto headings = [](const SidebarView& view) {
        QStringList texts;
        for (const QLabel* label : view.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Insights") || label->text() == QStringLiteral("Cloud") ||
                label->text() == QStringLiteral("Drives"))
                texts << label->text();
        return texts;
    };
    const QStringList all{"Insights", "Cloud", "Drives"};
    SidebarView view([](const Destination&) {});
    Inputs inputs;
    // No cloud folder and no Photos row: "Cloud" heads nothing and stays.
    inputs.volumes = {volume("disk", 100, 10)};
    view.show(SidebarSection::sections(inputs), Destination::overview());
    QCOMPARE(headings(view), all);
    // An estimate alone puts the Photos row under "Cloud", and clearing the volumes makes "Drives"
    // the empty heading instead.
    inputs.photosEstimateTotal = 1'000;
    inputs.volumes.clear();
    view.show(SidebarSection::sections(inputs), Destination::overview());
    QCOMPARE(headings(view), all);
    view.show(SidebarSection::sections(Inputs{}), Destination::overview());
    QCOMPARE(headings(view), all);
}

void SidebarSectionTest::theViewSelectsTheDestinationAndReportsPicks() {
    std::vector<Destination> picks;
    SidebarView view([&picks](const Destination& destination) { picks.push_back(destination); });
    Inputs inputs;
    inputs.volumes = {volume("disk", 100, 10)};
    view.show(SidebarSection::sections(inputs), Destination::insight(InsightKind::duplicates));
    // mouseClick aims at the middle of the row, so the view gets a size before the click.
    view.resize(250, 700);
    // Counted rather than stopped at the first hit, so that two selected rows would fail as well.
    int selected = 0;
    SidebarRow* driveRow = nullptr;
    for (SidebarRow* row : view.rows()) {
        if (row->isSelected()) {
            ++selected;
            QCOMPARE(row->item().title, QStringLiteral("Duplicates"));
        }
        if (row->item().destination == Destination::drive("disk")) driveRow = row;
    }
    QCOMPARE(selected, 1);
    QVERIFY(driveRow != nullptr);
    // 90 of 100 are used. The meter reaches screen readers through the row's accessible
    // description.
    QCOMPARE(driveRow->accessibleDescription(), QStringLiteral("90 percent full"));
    QTest::mouseClick(driveRow, Qt::LeftButton);
    QCOMPARE(picks.size(), 1u);
    QVERIFY(picks.front() == Destination::drive("disk"));

    // A destination no row carries selects nothing.
    view.show(SidebarSection::sections(inputs), Destination::scanning());
    for (SidebarRow* row : view.rows()) QVERIFY(!row->isSelected());
}

void SidebarSectionTest::newFiguresKeepTheRowsAndNewRowsRebuildThem() {
    std::vector<Destination> picks;
    SidebarView view([&picks](const Destination& destination) { picks.push_back(destination); });
    view.resize(250, 700);
    // Qualified because SidebarView's own show(), which takes sections, hides the one inherited
    // from QWidget.
    view.QWidget::show();
    Inputs inputs;
    inputs.volumes = {volume("disk", 100, 10)};
    view.show(SidebarSection::sections(inputs), Destination::overview());
    const std::vector<SidebarRow*> before = view.rows();
    // Looks the row up afresh on each call, since a pointer kept from before could belong to a row
    // that has been replaced.
    const auto driveRow = [&view]() -> SidebarRow* {
        for (SidebarRow* row : view.rows())
            if (row->item().destination == Destination::drive("disk")) return row;
        return nullptr;
    };
    QVERIFY(driveRow() != nullptr);

    // Only figures change: the same rows take them, and still pick their destinations.
    inputs.volumes = {volume("disk", 100, 60)};
    view.show(SidebarSection::sections(inputs), Destination::overview());
    // Compares pointers, not contents: the very same widgets must have taken the new figures.
    QVERIFY(view.rows() == before);
    QCOMPARE(driveRow()->accessibleDescription(), QStringLiteral("40 percent full"));
    QTest::mouseClick(driveRow(), Qt::LeftButton);
    QCOMPARE(picks.size(), 1u);
    QVERIFY(picks.front() == Destination::drive("disk"));

    // Another drive is another row: the rows are made again, and all are shown.
    inputs.volumes = {volume("disk", 100, 60), volume("backup", 50, 5)};
    view.show(SidebarSection::sections(inputs), Destination::overview());
    // Only the size of the old list is read from here on, as its pointers may refer to rows
    // already destroyed.
    QCOMPARE(view.rows().size(), before.size() + 1);
    // A child widget created after its parent is on screen stays hidden until shown, so rebuilt
    // rows could exist without being seen.
    for (SidebarRow* row : view.rows()) QVERIFY(row->isVisibleTo(&view));
}
