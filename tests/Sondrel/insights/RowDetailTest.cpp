/*
 * Checks an optional text type against std::optional<QString> as the model of right behaviour,
 * then checks that copies, assignments and moves leave each object with its own text.
 */
#include "Sondrel/insights/RowDetailTest.h"

#include <optional>
#include <utility>
#include <vector>

#include <QtTest>

#include "Sondrel/insights/RowDetail.h"

using namespace Sondrel;

void RowDetailTest::tellsNoDetailFromAnEmptyOne() {
    struct Case {
        const char* what;
        std::optional<QString> text;
    };
    const std::vector<Case> cases{
        {"none", std::nullopt},
        {"empty", QString()},
        {"empty literal", QStringLiteral("")},
        {"text", QStringLiteral("Last opened Apr 2024")},
    };
    // Pairs each case with each, itself included: 16 comparisons. The null and the empty QString
    // compare equal, so those two cases must match each other but not the absent one.
    for (const Case& row : cases)
        for (const Case& column : cases) {
            const RowDetail detail(row.text);
            QVERIFY2(detail.has_value() == row.text.has_value(), row.what);
            QVERIFY2(detail.toOptional() == row.text, row.what);
            QVERIFY2(detail.value_or("<none>") == row.text.value_or("<none>"), row.what);
            // Equal exactly when the optional texts are: an absent detail is never an empty one.
            QVERIFY2((detail == RowDetail(column.text)) == (row.text == column.text), row.what);
            QVERIFY2((detail == column.text) == (row.text == column.text), row.what);
        }
}

void RowDetailTest::copiesOwnTheirText() {
    RowDetail original(QStringLiteral("Modified Jan 2020"));
    RowDetail copy = original;
    QVERIFY(copy == original);
    // Changing the copy must not reach the original; below, resetting the original must not reach
    // the assigned one.
    copy = QStringLiteral("12 days old");
    QCOMPARE(*original, QStringLiteral("Modified Jan 2020"));
    RowDetail assigned;
    assigned = original;
    original.reset();
    QCOMPARE(*assigned, QStringLiteral("Modified Jan 2020"));
    QVERIFY(!original);
    RowDetail moved = std::move(assigned);
    // "Modified Jan 2020" has 17 characters, so the move carried the whole text.
    QCOMPARE(moved->size(), qsizetype(17));
    assigned = moved; // a moved-from detail takes a copy again
    QVERIFY(assigned == moved);
}
