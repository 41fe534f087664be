/*
 * Checks the orders in which duplicate groups can be listed, and the names and stored values of
 * those orders. The helper group fills in just the fields that sorting reads, and sortedIds sorts
 * such groups with precedes and returns their ids, so an expected order is a short list of
 * strings. Ties matter most here: the cases give groups equal leading values to show which field
 * decides next.
 */
#include "Sondrel/insights/DuplicateSortTest.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/insights/DuplicateSort.h"

using namespace Sondrel;
using Tarnwick::FileTimestamp;

namespace {

DuplicateGroupRow group(std::string id, std::string name, uint64_t freed = 0, uint64_t perCopy = 0, size_t copies = 2,
                        std::optional<FileTimestamp> modified = std::nullopt) {
    DuplicateGroupRow row;
    row.id = std::move(id);
    row.name = std::move(name);
    row.estimatedFreed = freed;
    row.sizePerCopy = perCopy;
    row.copies.resize(copies);
    row.modified = modified;
    return row;
}

std::vector<std::string> sortedIds(DuplicateSort sort, std::vector<DuplicateGroupRow> groups) {
    // std::sort is not stable, so equal groups could come out in any order; the results are fixed
    // only because precedes settles ties down to the id.
    std::sort(groups.begin(), groups.end(),
              [sort](const DuplicateGroupRow& a, const DuplicateGroupRow& b) { return precedes(sort, a, b); });
    std::vector<std::string> ids;
    for (const DuplicateGroupRow& g : groups)
        ids.push_back(g.id);
    return ids;
}

} // namespace

void DuplicateSortTest::rawValuesAndTitles() {
    // Must be in the order of allDuplicateSorts, since the loop pairs them by index.
    const QStringList titles{"Space freed", "Size per copy", "Number of copies", "Name", "Date modified"};
    for (size_t i = 0; i < allDuplicateSorts.size(); ++i) {
        const DuplicateSort sort = allDuplicateSorts[i];
        QCOMPARE(title(sort), titles[qsizetype(i)]);
        QVERIFY(duplicateSortFromRawValue(rawValue(sort)) == sort);
    }
    QCOMPARE(rawValue(DuplicateSort::spaceFreed), std::string_view("spaceFreed"));
    // "Name" is a title and not a stored value: the lookup respects case and gives nothing for
    // unknown or empty text.
    QVERIFY(!duplicateSortFromRawValue("Name").has_value());
    QVERIFY(!duplicateSortFromRawValue("").has_value());
    QVERIFY(duplicateSortFromRawValue("name") == DuplicateSort::name);
}

void DuplicateSortTest::eachSortBreaksTiesByNameThenId() {
    struct Case {
        DuplicateSort sort;
        std::vector<DuplicateGroupRow> groups;
        std::vector<std::string> expected;
    };
    // In the first case e leads with 11 freed. The others tie at 10, where d wins by its size of
    // 6; a and b then share the name "a" and go by id, and c follows with the name "b".
    const std::vector<Case> cases{
        {DuplicateSort::spaceFreed,
         {group("c", "b", 10, 5), group("b", "a", 10, 5), group("a", "a", 10, 5), group("d", "z", 10, 6),
          group("e", "z", 11, 1)},
         {"e", "d", "a", "b", "c"}},
        {DuplicateSort::sizePerCopy, {group("b", "x", 0, 7), group("a", "y", 0, 7), group("c", "z", 0, 8)}, {"c", "b", "a"}},
        {DuplicateSort::copies, {group("b", "n", 0, 0, 2), group("a", "n", 0, 0, 2), group("c", "n", 0, 0, 5)}, {"c", "a", "b"}},
        {DuplicateSort::name, {group("b", "Same"), group("a", "Same"), group("c", "Other")}, {"c", "a", "b"}},
    };
    for (const Case& c : cases)
        QVERIFY2(sortedIds(c.sort, c.groups) == c.expected, rawValue(c.sort).data());
    const DuplicateGroupRow same = group("a", "n");
    // An order given to std::sort must be strict: a group may not come before itself.
    QVERIFY(!precedes(DuplicateSort::name, same, same));
}

void DuplicateSortTest::numbersInNamesCompareByValue() {
    // Plain text order would put "File 10" first, and so would the ids, so this passes only if 2
    // and 10 are compared as numbers.
    QVERIFY(precedes(DuplicateSort::name, group("z", "File 2"), group("a", "File 10")));
    QVERIFY(!precedes(DuplicateSort::name, group("a", "File 10"), group("z", "File 2")));
}

void DuplicateSortTest::undatedGroupsComeLastAndByName() {
    const std::vector<DuplicateGroupRow> groups{
        group("u2", "beta"),
        group("old", "x", 0, 0, 2, FileTimestamp(100, 0)),
        group("u1", "alpha"),
        group("new", "y", 0, 0, 2, FileTimestamp(200, 0)),
        group("sameB", "b", 0, 0, 2, FileTimestamp(150, 0)),
        group("sameA", "a", 0, 0, 2, FileTimestamp(150, 0)),
    };
    // Newest first: 200, then the two at 150 by name, then 100. The undated u1 and u2 close the
    // list as alpha and beta.
    QVERIFY((sortedIds(DuplicateSort::modified, groups) ==
             std::vector<std::string>{"new", "sameA", "sameB", "old", "u1", "u2"}));
}

void DuplicateSortTest::groupsCompareEveryField() {
    const DuplicateGroupRow base = group("id", "n", 1, 2, 2, FileTimestamp(5, 0));
    DuplicateGroupRow other = base;
    QVERIFY(base == other);
    // One field at a time is changed from base, so a field left out of the comparison would show
    // up here.
    other.modified.reset();
    QVERIFY(base != other);
    other = base;
    other.hasSharedStorage = true;
    QVERIFY(base != other);
    other = base;
    other.isVerified = true;
    QVERIFY(base != other);
    DuplicateGroupRow undatedA = group("id", "n");
    DuplicateGroupRow undatedB = group("id", "n");
    // Two missing dates count as equal.
    QVERIFY(undatedA == undatedB);
}
