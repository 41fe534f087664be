/*
 * Checks what DuplicateGroupDisplay::make derives from one duplicate group: the summary, the
 * estimate of freed space, the note and the copy suggested to keep. The helpers copy and group
 * build rows with known values, a test changes the part it is about, and make turns the group into
 * text in decimal or binary units. The last test sends a display through DuplicateSectionsModel
 * and reads the resulting lines. The default locale is set before all this, because the expected
 * sizes are written in English form.
 */
#include "Sondrel/insights/DuplicateGroupDisplayTest.h"

#include <QtTest>

#include "Sondrel/insights/DuplicateGroupDisplay.h"
#include "Sondrel/insights/DuplicateSectionsModel.h"

using namespace Sondrel;

namespace {

InsightRow copy(std::string path, std::vector<ItemTag> tags = {ItemTag::duplicate}) {
    InsightRow row;
    // Must come before path is moved from. A path without a slash becomes the name whole, since
    // npos + 1 wraps to 0.
    row.setName(path.substr(path.rfind('/') + 1));
    row.setPath(std::move(path));
    row.tags = std::move(tags);
    return row;
}

DuplicateGroupRow group(std::vector<InsightRow> copies, bool verified = true, uint64_t perCopy = 1'000'000) {
    DuplicateGroupRow made;
    made.id = "abc";
    made.name = copies.empty() ? "" : copies.front().name();
    made.sizePerCopy = perCopy;
    // One copy stays, so three copies of 1,000,000 bytes free 2,000,000. The empty case is split
    // off because size() - 1 would wrap there.
    made.estimatedFreed = perCopy * (copies.empty() ? 0 : copies.size() - 1);
    made.isVerified = verified;
    // Moved last, as the name and the estimate above still read copies.
    made.copies = std::move(copies);
    return made;
}

const QString sharedSentence = QStringLiteral("These copies may share storage, so less may be freed.");

} // namespace

void DuplicateGroupDisplayTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void DuplicateGroupDisplayTest::verifiedGroupsSayWhatRemovingCopiesFrees() {
    const auto display =
        DuplicateGroupDisplay::make(group({copy("/p/a.jpg"), copy("/q/a.jpg"), copy("/r/b.jpg")}), false);
    // A single b.jpg beside two a.jpg is enough to bring the ending about different names.
    QCOMPARE(display.summary, QString::fromUtf8("3 copies · 1 MB each · same contents, different names"));
    QCOMPARE(*display.freed, QStringLiteral("Estimated space freed: 2 MB"));
    QCOMPARE(display.id, std::string("abc"));
    QVERIFY(!display.note);
}

void DuplicateGroupDisplayTest::sameNamesEndInEach() {
    const auto display = DuplicateGroupDisplay::make(group({copy("/p/a.jpg"), copy("/q/a.jpg")}), false);
    QCOMPARE(display.summary, QString::fromUtf8("2 copies · 1 MB each"));
    QCOMPARE(display.copies.size(), size_t(2));
    QVERIFY(display.copies[0].isSuggestedKeep);
    QVERIFY(!display.copies[1].isSuggestedKeep);
    QCOMPARE(display.copies[1].row->path(), std::string("/q/a.jpg"));
}

void DuplicateGroupDisplayTest::unverifiedGroupsSuggestNothing() {
    const auto display =
        DuplicateGroupDisplay::make(group({copy("/p/a.mov"), copy("/q/b.mov")}, false), false);
    // The names differ here too, but without verification the summary says nothing about equal
    // contents.
    QCOMPARE(display.summary, QString::fromUtf8("2 copies · 1 MB each"));
    QVERIFY(!display.freed);
    QVERIFY(!display.copies[0].isSuggestedKeep && !display.copies[1].isSuggestedKeep);
}

void DuplicateGroupDisplayTest::notesWarnOfSharedStorageAndSyncedCopies_data() {
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("syncedCopy"); // -1: none
    QTest::addColumn<QString>("note");   // empty: no note
    const QString synced = PlatformWording::linux().syncedCopyNote;
    QTest::newRow("nothing") << false << -1 << QString();
    QTest::newRow("shared only") << true << -1 << sharedSentence;
    QTest::newRow("shared and a synced second copy") << true << 1 << sharedSentence + QLatin1Char(' ') + synced;
    QTest::newRow("a synced third copy") << false << 2 << synced;
    // The first copy is the one suggested to keep, so its synced tag brings no note; the rows
    // above tag a later copy.
    QTest::newRow("only the first copy synced") << false << 0 << QString();
}

void DuplicateGroupDisplayTest::notesWarnOfSharedStorageAndSyncedCopies() {
    QFETCH(bool, shared);
    QFETCH(int, syncedCopy);
    QFETCH(QString, note);
    auto made = group({copy("/a/x"), copy("/b/x"), copy("/c/x")});
    made.hasSharedStorage = shared;
    // The test keeps -1 away from the cast, which would turn it into a huge index.
    if (syncedCopy >= 0) made.copies[size_t(syncedCopy)].tags = {ItemTag::duplicate, ItemTag::synced};
    const auto display = DuplicateGroupDisplay::make(made, false);
    QCOMPARE(display.note.value_or(QString()), note);
    // The comparison above would also accept a note that is present but empty; this one demands
    // that there is none.
    QCOMPARE(display.note.has_value(), !note.isEmpty());
}

void DuplicateGroupDisplayTest::binaryUnits() {
    // 1,048,576 bytes are 1024 * 1024, so exactly 1 MiB, and removing one of two copies frees that
    // much.
    const auto display = DuplicateGroupDisplay::make(group({copy("/p/a"), copy("/q/a")}, true, 1'048'576), true);
    QCOMPARE(display.summary, QString::fromUtf8("2 copies · 1 MiB each"));
    QCOMPARE(*display.freed, QStringLiteral("Estimated space freed: 1 MiB"));
}

void DuplicateGroupDisplayTest::copyLinesLeaveOutTheDuplicateTag() {
    auto made = group({copy("/p/a"), copy("/q/a", {ItemTag::duplicate, ItemTag::synced})});
    // Set after group has run, so the heading gets this name while the copies keep their own names
    // and paths.
    made.name = "a\xE2\x80\xAE" "gpj.exe";
    DuplicateSectionsModel lines;
    lines.setSections(std::make_shared<const std::vector<DuplicateSection>>(
        std::vector<DuplicateSection>{{QStringLiteral("Identical files"), {DuplicateGroupDisplay::make(made, false)}}}));
    // Section title, group heading, note and two copies make five lines.
    QCOMPARE(lines.rowCount(), 5);
    QCOMPARE(lines.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Identical files"));
    // A right-to-left override in a name is shown escaped: it cannot reverse the card.
    QCOMPARE(lines.index(1).data(Qt::AccessibleTextRole).toString(),
             QString::fromUtf8("a\\u202Egpj.exe | 2 copies · 1 MB each | Estimated space freed: 1 MB"));
    // The synced second copy brings the note.
    QCOMPARE(lines.line(2).kind, DuplicateSectionsModel::LineKind::note);
    QCOMPARE(lines.index(3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("/p/a | Suggested to keep"));
    QCOMPARE(lines.index(4).data(Qt::AccessibleTextRole).toString(), QStringLiteral("/q/a | Synced"));
    // The mark belongs to the final copy line of the card alone, not to the copy before it.
    QVERIFY(lines.line(4).lastOfCard && !lines.line(3).lastOfCard);
}
