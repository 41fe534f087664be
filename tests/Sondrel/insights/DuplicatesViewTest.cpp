/*
 * Checks how the duplicates view turns groups into ordered sections, and how a smallest size is
 * offered in a menu or typed in a sheet. The static functions of DuplicatesView are tested
 * directly with small lists, and the order they give is compared with a plain sort by precedes.
 * The last two tests give inputs to a whole view, which queues the sorting on one executor and
 * hands the result to a second one. Both are ManualExecutors, so a test decides which computation
 * finishes first and can count those waiting.
 */
#include "Sondrel/insights/DuplicatesViewTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/insights/view/CustomMinimumSheet.h"
#include "Sondrel/insights/view/DuplicateCardDelegate.h"
#include "Sondrel/insights/view/DuplicateSectionsList.h"
#include "Sondrel/insights/DuplicateSectionsModel.h"
#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/insights/MinimumChoice.h"
#include "Sondrel/model/base/ManualExecutor.h"

using namespace Sondrel;

// QtTest keeps row values in a QVariant, which needs the type declared. The macro has to stand at
// global scope, outside the namespace below.
Q_DECLARE_METATYPE(std::optional<uint64_t>)

namespace {

DuplicateGroupRow group(std::string id, std::string name, uint64_t freed, bool verified = true) {
    DuplicateGroupRow made;
    made.id = std::move(id);
    made.name = std::move(name);
    // With two copies, removing one frees the size of one copy, so both fields take the same
    // number.
    made.sizePerCopy = freed;
    made.estimatedFreed = freed;
    made.isVerified = verified;
    for (int index = 0; index < 2; ++index) {
        InsightRow copy;
        // Groups may share a name: the group id in the path keeps every copy apart.
        copy.setPath("/copy" + std::to_string(index) + "/" + made.id + "/" + made.name);
        copy.setName(made.name);
        made.copies.push_back(copy);
    }
    return made;
}

// The view takes its groups as a shared list that cannot be changed, so passing it on copies no
// rows.
SharedGroups shared(std::vector<DuplicateGroupRow> groups) {
    return std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(groups));
}

QStringList names(const DuplicateSection& section) {
    QStringList texts;
    for (const auto& g : section.groups) texts << QString::fromStdString(g.name);
    return texts;
}

} // namespace

void DuplicatesViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void DuplicatesViewTest::minimumMenuLists_data() {
    QTest::addColumn<qulonglong>("current");
    QTest::addColumn<QList<qulonglong>>("sizes");
    const QList<qulonglong> presets{1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
    QTest::newRow("a preset") << qulonglong(1'000'000) << presets;
    QTest::newRow("25 MB after the presets") << qulonglong(25'000'000) << (presets + QList<qulonglong>{25'000'000});
    // A size that is no preset goes after the four presets, even when it is smaller than some of
    // them; the list is not sorted.
    QTest::newRow("5 MB after 1 GB") << qulonglong(5'000'000) << (presets + QList<qulonglong>{5'000'000});
    // Zero gets an item like any other size and is not taken to mean that no minimum is set.
    QTest::newRow("0 from a settings file") << qulonglong(0) << (presets + QList<qulonglong>{0});
    QTest::newRow("the largest") << qulonglong(UINT64_MAX) << (presets + QList<qulonglong>{UINT64_MAX});
}

void DuplicatesViewTest::minimumMenuLists() {
    QFETCH(qulonglong, current);
    QFETCH(QList<qulonglong>, sizes);
    const auto choices = MinimumChoice::choices(current);
    // One more than the sizes, for the Custom entry that closes the menu.
    QCOMPARE(choices.size(), size_t(sizes.size() + 1));
    for (qsizetype index = 0; index < sizes.size(); ++index)
        QCOMPARE(choices[size_t(index)].bytes, std::optional<uint64_t>(sizes[index]));
    QVERIFY(choices.back().isCustom());
}

void DuplicatesViewTest::customMinimumParses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<uint64_t>>("bytes");
    const std::optional<uint64_t> none;
    QTest::newRow("spaces around") << " 250 " << std::optional<uint64_t>(250'000'000);
    QTest::newRow("tab around") << "\t7\t" << std::optional<uint64_t>(7'000'000);
    QTest::newRow("plus") << "+3" << std::optional<uint64_t>(3'000'000);
    // The text counts megabytes and is multiplied by 1,000,000. The largest 64-bit value is
    // 18,446,744,073,709,551,615, so 18446744073709 still fits and the next number would wrap to a
    // small size.
    QTest::newRow("largest that fits") << "18446744073709" << std::optional<uint64_t>(18'446'744'073'709'000'000ull);
    QTest::newRow("one more wraps") << "18446744073710" << none;
    // Here the digits alone exceed 64 bits, before any multiplication.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("only spaces") << "   " << none;
    QTest::newRow("zero") << "0" << none;
    QTest::newRow("negative") << "-5" << none;
    QTest::newRow("sign alone") << "+" << none;
    QTest::newRow("decimal") << "2.5" << none;
    QTest::newRow("exponent") << "1e3" << none;
    QTest::newRow("unit") << "25 MB" << none;
    QTest::newRow("grouping") << "1,000" << none;
    QTest::newRow("inner space") << "1 0" << none;
    // Tabs and spaces around the number are dropped, but a line feed is not.
    QTest::newRow("line feed") << "5\n" << none;
    // These count as digits in Unicode, but the parser takes ASCII digits only.
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF15") << none;
    QTest::newRow("two signs") << "+-3" << none;
}

void DuplicatesViewTest::customMinimumParses() {
    QFETCH(QString, text);
    QFETCH(std::optional<uint64_t>, bytes);
    QCOMPARE(CustomMinimumSheet::parse(text), bytes);
}

void DuplicatesViewTest::customSheetSetsOnlyValidSizes() {
    std::vector<uint64_t> stored;
    CustomMinimumSheet sheet(1'500'000, [&stored](uint64_t bytes) { stored.push_back(bytes); });
    // 1,500,000 bytes are cut down to whole megabytes, not rounded up to 2.
    QCOMPARE(sheet.field().text(), QStringLiteral("1"));
    QCOMPARE(sheet.field().objectName(), QStringLiteral("customMinimumField"));
    sheet.show();
    sheet.field().setText(QStringLiteral("2.5"));
    QVERIFY(!sheet.setButton().isEnabled());
    // Return must not get round the disabled button: nothing is stored and the sheet stays open
    // for a correction.
    QTest::keyClick(&sheet.field(), Qt::Key_Return);
    QVERIFY(stored.empty());
    QVERIFY(sheet.isVisible());

    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(!sheet.isVisible());
    // Escape closes the sheet without calling the callback.
    QVERIFY(stored.empty());

    CustomMinimumSheet second(1'000'000, [&stored](uint64_t bytes) { stored.push_back(bytes); });
    second.show();
    second.field().setText(QStringLiteral(" 250 "));
    QVERIFY(second.setButton().isEnabled());
    // With valid text, Return does the same as the button: it stores 250 * 1,000,000 bytes and
    // accepts the dialog.
    QTest::keyClick(&second.field(), Qt::Key_Return);
    QCOMPARE(stored, std::vector<uint64_t>({250'000'000}));
    QCOMPARE(second.result(), int(QDialog::Accepted));
}

void DuplicatesViewTest::sectionsPutIdenticalFilesFirst() {
    const std::vector<DuplicateGroupRow> identical{group("1", "small", 10), group("2", "big", 30)};
    const std::vector<DuplicateGroupRow> possible{group("p", "cloud.mov", 5, false)};
    const auto both = DuplicatesView::sections(identical, possible, false, DuplicateSort::spaceFreed);
    QCOMPARE(both.size(), size_t(2));
    QCOMPARE(both[0].title, QStringLiteral("Identical files"));
    // The input has small before big; 30 freed comes before 10.
    QCOMPARE(names(both[0]), QStringList({"big", "small"}));
    QCOMPARE(both[1].title, QStringLiteral("Possible duplicates (name and size only, not verified)"));

    const auto onlyPossible = DuplicatesView::sections({}, possible, false, DuplicateSort::spaceFreed);
    // A section without groups is left out, so the possible duplicates can be the first section,
    // and with no groups at all there are no sections.
    QCOMPARE(onlyPossible.size(), size_t(1));
    QCOMPARE(onlyPossible[0].title, DuplicatesView::possibleTitle());
    QVERIFY(DuplicatesView::sections({}, {}, false, DuplicateSort::name).empty());

    // Only the second section's title has the gap above it.
    DuplicateSectionsModel lines;
    lines.setSections(std::make_shared<const std::vector<DuplicateSection>>(both));
    const DuplicateCardDelegate delegate(lines, nullptr);
    // Before it come one title and two groups of three lines each, a heading and two copies, so
    // the second title is at 1 + 2 * 3 = 7.
    QCOMPARE(lines.line(7).kind, DuplicateSectionsModel::LineKind::title);
    QCOMPARE(delegate.gapAbove(0), DuplicateCardDelegate::listPadding);
    QCOMPARE(delegate.gapAbove(7), DuplicateCardDelegate::itemSpacing + 10);
}

void DuplicatesViewTest::nameOrderFallsToIds() {
    const auto sections = DuplicatesView::sections({group("b", "same", 1), group("a", "same", 2), group("c", "other", 3)},
                                                   {}, false, DuplicateSort::name);
    QStringList ids;
    for (const auto& g : sections[0].groups) ids << QString::fromStdString(g.id);
    // "other" comes before "same", and the two groups named "same" are ordered by id.
    QCOMPARE(ids, QStringList({"c", "a", "b"}));
}

// Made from shared lists, the copy lines are the lists' own rows, not copies of them, and keep them alive.
void DuplicatesViewTest::copyLinesShareTheGroupsRows() {
    auto groups = std::make_shared<const std::vector<DuplicateGroupRow>>(
        std::vector<DuplicateGroupRow>{group("1", "small", 10), group("2", "big", 30)});
    // The address is taken before sorting, to be compared with what the section points to
    // afterwards.
    const InsightRow* bigFirstCopy = &(*groups)[1].copies[0];
    const auto sections = DuplicatesView::sharedSections(groups, nullptr, false, DuplicateSort::spaceFreed);
    // Drops the test's own hold on the list, so from here on the sections alone keep the rows
    // alive.
    groups.reset();
    QCOMPARE(sections.size(), size_t(1));
    QCOMPARE(sections[0].groups[0].name, std::string("big"));
    // Equal addresses show that the row was not copied, though sorting moved its group to the
    // front.
    QCOMPARE(sections[0].groups[0].copies[0].row.get(), bigFirstCopy);
    QVERIFY(sections[0].groups[0].copies[0].isSuggestedKeep);
    QCOMPARE(sections[0].groups[1].copies[0].row->name(), std::string("small"));
}

// The sections collate each name once; the order must be exactly that of precedes, ties included,
// also for a list long enough to be shared among threads.
void DuplicatesViewTest::sectionsOrderAsPrecedes() {
    // Chosen to be hard to collate: letters that differ in case, numbers inside names, an accent,
    // a byte that is not valid UTF-8, and an empty name.
    const std::vector<std::string> names{"b", "B", "a10", "a9", "\xC3\xA9t\xC3\xA9", "ete", "bad\xFF", ""};
    for (const size_t count : {size_t(40), size_t(5'000)}) {
        std::vector<DuplicateGroupRow> groups;
        for (size_t index = 0; index < count; ++index) {
            // 17 shares no factor with 40 or 5,000, so the ids are all different but not in input
            // order. Names and sizes repeat in short cycles, which makes many ties that only later
            // fields can settle.
            DuplicateGroupRow made =
                group("id" + std::to_string((index * 17) % count), names[index % names.size()], (index % 4) * 10);
            made.sizePerCopy = (index % 3) * 5;
            // Varies the number of copies between one and two, so that this order has both
            // differences and ties.
            if (index % 5 == 0) made.copies.pop_back();
            // Every third group stays undated, and the others share a few dates.
            if (index % 3 != 0) made.modified = Tarnwick::FileTimestamp{int64_t(index % 4), 0};
            groups.push_back(made);
        }
        for (DuplicateSort sort : allDuplicateSorts) {
            std::vector<DuplicateGroupRow> expected = groups;
            std::stable_sort(expected.begin(), expected.end(), [sort](const DuplicateGroupRow& a, const DuplicateGroupRow& b) {
                return precedes(sort, a, b);
            });
            const auto sections = DuplicatesView::sections(groups, {}, false, sort);
            // Compared first, so that the loop below does not index past a shorter section.
            QCOMPARE(sections[0].groups.size(), expected.size());
            for (size_t index = 0; index < expected.size(); ++index)
                QCOMPARE(sections[0].groups[index].id, expected[index].id);
        }
    }
}

void DuplicatesViewTest::aStaleComputationIsDropped() {
    // The executors are declared before the view and so outlive it, as it is given references to
    // them.
    ManualExecutor background;
    ManualExecutor gui;
    DuplicatesView view(nullptr, background, gui);
    const SharedGroups groups = shared({group("1", "alpha", 10), group("2", "beta", 30)});
    view.setInputs({groups, nullptr, false, DuplicateSort::name});
    view.setInputs({groups, nullptr, false, DuplicateSort::spaceFreed});
    // A second input does not remove the first from the queue: both computations wait, and nothing
    // is shown yet.
    QCOMPARE(background.count(), size_t(2));
    QVERIFY(view.shown().empty());
    // The newer order finishes first; the older one's result arrives later and is dropped.
    QVERIFY(background.runAt(1));
    // The background work only produces the result; the view changes when the gui executor runs
    // the step that hands it over.
    QVERIFY(gui.runNext());
    QCOMPARE(names(view.shown()[0]), QStringList({"beta", "alpha"}));
    // Now the name order is computed too. Had it been accepted, alpha would come first.
    background.runAll();
    gui.runAll();
    QCOMPARE(names(view.shown()[0]), QStringList({"beta", "alpha"}));
    // One title, and for both groups a heading with two copy lines.
    QCOMPARE(view.list().model()->rowCount(), 1 + 2 * 3);
    QCOMPARE(view.list().objectName(), QStringLiteral("duplicatesList"));
}

void DuplicatesViewTest::unchangedInputsComputeNothing() {
    ManualExecutor background;
    ManualExecutor gui;
    DuplicatesView view(nullptr, background, gui);
    view.setInputs({shared({group("1", "alpha", 10)}), nullptr, false, DuplicateSort::name});
    // An equal list made anew is the same input.
    view.setInputs({shared({group("1", "alpha", 10)}), shared({}), false, DuplicateSort::name});
    // Nothing has been run, so the count is the number of computations queued so far. An empty
    // list in place of a null one did not add any.
    QCOMPARE(background.count(), size_t(1));
    // The changed flag for binary units alters the texts, so the sections have to be made again.
    view.setInputs({shared({group("1", "alpha", 10)}), nullptr, true, DuplicateSort::name});
    QCOMPARE(background.count(), size_t(2));
}
