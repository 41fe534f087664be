#include "Sondrel/insights/InsightRowTest.h"

#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/insights/InsightRow.h"

using namespace Sondrel;

void InsightRowTest::readsTheNameFromThePathUnlessItDiffers() {
    struct Case {
        std::string name;
        std::string path;
        std::string id;
    };
    const std::vector<Case> cases{
        {"notes.txt", "/home/sample/notes.txt", "/home/sample/notes.txt"},
        {"Macintosh HD", "/", "/"},                      // a root, named otherwise than its path
        {"Documents", "", "Documents"},                  // a row for no item: its name tells it apart
        {"", "", ""},
        {"a", "a", "a"},                                 // a path of one component
        {"other.txt", "/home/sample/notes.txt", "/home/sample/notes.txt"},
        {"", "/home/sample/", "/home/sample/"},          // a path that ends in a slash
        {std::string("z\0y", 3), std::string("/t/z\0y", 5), std::string("/t/z\0y", 5)},
    };
    for (const Case& c : cases) {
        const InsightRow row(c.name, c.path, 3);
        QCOMPARE(std::string(row.name()), c.name);
        QCOMPARE(row.path(), c.path);
        QCOMPARE(std::string(row.id()), c.id);
        QCOMPARE(row.generation, uint64_t(3));
    }
}

void InsightRowTest::settingOneKeepsTheOther() {
    InsightRow row;
    row.setName("notes.txt");
    QCOMPARE(std::string(row.name()), std::string("notes.txt"));
    row.setPath("/home/sample/notes.txt");
    QCOMPARE(std::string(row.name()), std::string("notes.txt"));
    // A new path does not rename the row, whatever its last component.
    row.setPath("/home/sample/copy.txt");
    QCOMPARE(std::string(row.name()), std::string("notes.txt"));
    QCOMPARE(row.path(), std::string("/home/sample/copy.txt"));
    row.setName("copy.txt");
    row.setPath("/elsewhere/copy.txt");
    QCOMPARE(std::string(row.name()), std::string("copy.txt"));
    row.setPath("");
    QCOMPARE(std::string(row.name()), std::string("copy.txt"));
    QCOMPARE(std::string(row.id()), std::string("copy.txt"));
}

void InsightRowTest::copiesAndComparesByWhatTheyShow() {
    const InsightRow own("Macintosh HD", "/", 1, {10, 4096}, {ItemTag::duplicate}, QStringLiteral("detail"));
    InsightRow copy = own;
    QVERIFY(copy == own);
    copy.setName("Backup");
    QCOMPARE(std::string(own.name()), std::string("Macintosh HD"));
    QVERIFY(!(copy == own));
    copy = own;
    QVERIFY(copy == own);
    // Equal whether the name is kept apart or read from the path.
    InsightRow renamed("x", "/a/notes.txt");
    renamed.setName("notes.txt");
    QVERIFY(renamed == InsightRow("notes.txt", "/a/notes.txt"));
    QVERIFY(!(InsightRow("notes.txt", "/a/notes.txt") == InsightRow("notes.txt", "/b/notes.txt")));
    QVERIFY(!(InsightRow("notes.txt", "/a/notes.txt", 1) == InsightRow("notes.txt", "/a/notes.txt", 2)));
}
