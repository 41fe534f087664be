/*
 * Builds a PhotosView directly from a hand-made phase and reads back its child widgets by object
 * name, so the checks cover what the user would see. The constructor takes the phase, a flag for
 * binary units and a callback for the denied phase's button. Most expectations start from
 * fixedEstimate, whose years are deliberately out of order and whose third album has no title.
 * Expected texts depend on the process-wide default locale, which is set before the tests and put
 * back to C after them.
 */
#include "Sondrel/overview/PhotosViewTest.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/overview/view/PhotosView.h"

using namespace Sondrel;
using Ellesmoor::PhotosAssetType;
using Ellesmoor::PhotosLibraryEstimate;
using Phase = PhotosCoordinator::Phase;

namespace {

// A missing label yields a null string, so a comparison with a non-empty text fails instead of
// crashing.
QString textOf(const QWidget& view, const char* name) {
    const auto* label = view.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString();
}

// The texts of a table's grid, row by row: "title=value".
QStringList rowsOf(const QWidget& view, const char* name) {
    // A missing table and a table without rows both give an empty list, so tests that care about
    // the difference look up the holder separately. A holder that is found must have a QGridLayout
    // with labels in columns 0 and 1, because the casts below are dereferenced unchecked.
    QStringList rows;
    const auto* holder = view.findChild<QWidget*>(name);
    if (holder == nullptr) return rows;
    const auto* grid = qobject_cast<QGridLayout*>(holder->layout());
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto* title = grid->itemAtPosition(row, 0);
        const auto* value = grid->itemAtPosition(row, 1);
        // A grid can count rows that hold no cells, and those must not become entries.
        if (title == nullptr || value == nullptr) continue;
        rows << qobject_cast<QLabel*>(title->widget())->text() + "=" + qobject_cast<QLabel*>(value->widget())->text();
    }
    return rows;
}

// 12,345 assets, 51 GB known, 3 of unknown size, photos 17 GB and videos 34 GB, three years and 12
// albums, the third untitled.
PhotosLibraryEstimate fixedEstimate() {
    PhotosLibraryEstimate estimate;
    estimate.assetCount = 12'345;
    estimate.knownBytes = 51'000'000'000;
    estimate.unknownSizeCount = 3;
    estimate.byType = {{PhotosAssetType::photo, 17'000'000'000}, {PhotosAssetType::video, 34'000'000'000}};
    // Not in display order, so that a view which merely copied the list would fail the
    // newest-first check.
    estimate.byYear = {{2019, 1'000'000'000}, {2024, 30'000'000'000}, {2023, 20'000'000'000}};
    for (int index = 1; index <= 12; ++index) {
        Ellesmoor::AlbumTotal album;
        album.id = "album-" + std::to_string(index);
        album.title = index == 3 ? std::string() : QStringLiteral("Album %1").arg(index, 2, 10, QChar('0')).toStdString();
        // Sizes fall as the index rises: album 1 has 12 GB, album 3 has 10 GB and album 12 has 1
        // GB. Largest-first order therefore equals insertion order, and the untitled album stays
        // third.
        album.bytes = uint64_t(13 - index) * 1'000'000'000;
        estimate.albums.push_back(album);
    }
    return estimate;
}

} // namespace

// The UK locale supplies the comma in "12,345 items"; the C locale would not group the digits.
void PhotosViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void PhotosViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void PhotosViewTest::progressFollowsTheReports_data() {
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<double>("fraction");
    // A total of 0 stands for no report yet and must show as busy, not as 0 percent.
    QTest::newRow("nothing reported") << qint64(0) << qint64(0) << true << 0.0;
    QTest::newRow("500 of 12,000") << qint64(500) << qint64(12'000) << false << 500.0 / 12'000;
    // 13,000 of 12,000 must be capped at a full bar.
    QTest::newRow("past the total") << qint64(13'000) << qint64(12'000) << false << 1.0;
}

void PhotosViewTest::progressFollowsTheReports() {
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(bool, busy);
    QFETCH(double, fraction);
    PhotosView view(Phase::estimating(done, total), false, {});
    const auto* bar = view.findChild<QProgressBar*>("photosProgress");
    QVERIFY(bar);
    // A QProgressBar shows its busy state when minimum and maximum are both 0. Checking this first
    // also keeps the division below away from a zero maximum.
    QCOMPARE(bar->maximum() == 0, busy);
    // The tolerance leaves room for a bar that rounds to whole steps: 500 of 12,000 is about
    // 0.0417.
    if (!busy) QVERIFY(std::abs(double(bar->value()) / bar->maximum() - fraction) < 0.001);
    QVERIFY(view.findChild<QLabel*>() != nullptr);
    bool saysEstimating = false;
    for (const QLabel* label : view.findChildren<QLabel*>())
        saysEstimating |= label->text() == QStringLiteral("Estimating the Photos library…");
    QVERIFY(saysEstimating);
}

void PhotosViewTest::estimateWithoutAlbums() {
    PhotosLibraryEstimate estimate = fixedEstimate();
    // With no albums, both the table and the note about overlapping albums must be absent, not
    // just empty.
    estimate.albums.clear();
    // The second argument asks for binary units, so 51,000,000,000 bytes reads as GiB, roughly
    // 47.5 of them.
    PhotosView view(Phase::finished(estimate), true, {});
    QVERIFY(!view.findChild<QWidget*>("photosAlbums"));
    QVERIFY(!view.findChild<QWidget*>("photosAlbumsOverlap"));
    QCOMPARE(textOf(view, "photosTotal"), QStringLiteral("≈ ") + formatByteCount(51'000'000'000, true));
    QVERIFY(textOf(view, "photosTotal").endsWith(QStringLiteral("GiB")));
    QCOMPARE(rowsOf(view, "photosByKind"), (QStringList{"Photos=≈ " + formatByteCount(17'000'000'000, true),
                                                        "Videos=≈ " + formatByteCount(34'000'000'000, true)}));
}

void PhotosViewTest::emptyLibrary() {
    PhotosView view(Phase::finished(PhotosLibraryEstimate{}), false, {});
    QCOMPARE(textOf(view, "photosTotal"), QStringLiteral("≈ ") + formatByteCount(0, false));
    QCOMPARE(textOf(view, "photosCount"), QStringLiteral("0 items"));
    // Unlike the albums table, these two stay in place when they have no rows.
    QVERIFY(view.findChild<QWidget*>("photosByKind"));
    QVERIFY(view.findChild<QWidget*>("photosByYear"));
    QVERIFY(rowsOf(view, "photosByKind").isEmpty());
    QVERIFY(rowsOf(view, "photosByYear").isEmpty());
}

void PhotosViewTest::fixedEstimateReadsInOrder() {
    PhotosView view(Phase::finished(fixedEstimate()), false, {});
    QCOMPARE(textOf(view, "photosCount"), QStringLiteral("12,345 items · 3 items, size unknown"));
    QStringList years;
    // Keeps the part before the first "=", which is the year.
    for (const QString& row : rowsOf(view, "photosByYear")) years << row.section('=', 0, 0);
    QCOMPARE(years, (QStringList{"2024", "2023", "2019"}));
    const QStringList albums = rowsOf(view, "photosAlbums");
    // Twelve albums go in and ten rows come out. A failed comparison leaves the function, so the
    // index below stays in range.
    QCOMPARE(albums.size(), 10);
    QVERIFY(albums[2].startsWith(QStringLiteral("Untitled album=")));
    QVERIFY(view.findChild<QWidget*>("photosAlbumsOverlap"));
}

void PhotosViewTest::deniedOpensSettingsOnly() {
    int opened = 0;
    PhotosView view(Phase::denied(), false, [&opened] { ++opened; });
    const QList<QPushButton*> buttons = view.findChildren<QPushButton*>();
    // The single button must be the one that runs the callback, and one click must run it once.
    QCOMPARE(buttons.size(), 1);
    buttons.front()->click();
    QCOMPARE(opened, 1);
    for (const QLabel* label : view.findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QStringLiteral("System Settings")), qPrintable(label->text()));
}

void PhotosViewTest::messagesPerPhase_data() {
    // The phase kind travels through the table as an int and is cast back to the enum in the test.
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("message");
    QTest::newRow("off") << int(Phase::Case::off)
                         << QStringLiteral("Photos library isn't included. Turn it on in Settings › Cloud & Photos.");
    QTest::newRow("asking") << int(Phase::Case::asking) << QStringLiteral("Waiting for Photos access…");
    QTest::newRow("failed") << int(Phase::Case::failed)
                            << QStringLiteral("The Photos library couldn't be estimated, so it's left out. Nothing in "
                                              "it was changed.");
}

void PhotosViewTest::messagesPerPhase() {
    QFETCH(int, phase);
    QFETCH(QString, message);
    Phase shown;
    // Only the kind is set; the rest of the phase keeps its defaults, which is enough for phases
    // that show a plain message.
    shown.kind = static_cast<Phase::Case>(phase);
    PhotosView view(shown, false, {});
    QCOMPARE(textOf(view, "photosMessage"), message);
}
