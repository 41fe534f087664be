/*
 * Builds a trash folder on disk, with a files folder and an info folder of .trashinfo records, and
 * compares the set of names read from it with an exact list. Stored file names and the last part
 * of each decoded Path both count.
 */
#include "Sondrel/tray/TrashNamesTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/tray/TrashNames.h"

using namespace Sondrel;

void TrashNamesTest::namesFromAFixtureTrash() {
    QTemporaryDir temp;
    const std::string trash = temp.path().toStdString() + "/Trash";
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) QCOMPARE(::mkdir(folder.c_str(), 0700), 0);
    const auto write = [](const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    const auto info = [&](const std::string& name, const std::string& pathField) {
        write(trash + "/info/" + name + ".trashinfo", "[Trash Info]\nPath=" + pathField + "\nDeletionDate=2026-12-01T10:00:00\n");
    };
    write(trash + "/files/Report 2.pdf", "x");
    write(trash + "/files/notes.2.txt", "x");
    info("Report 2.pdf", "/home/a/Report%20Final.pdf");
    info("notes.2.txt", "/home/a/docs/notes.txt");
    // No stored file goes with this record, so only the decoded "two\nlines" is expected, not
    // "line".
    info("line", "/home/a/two%0Alines");
    info("odd", "/home/a/caf%FF");
    info("bad", "/home/a/broken%ZZ");
    write(trash + "/info/empty.trashinfo", "[Trash Info]\n");
    // This Path is well formed, yet with 100,000 characters of padding behind it the record must
    // give no name.
    write(trash + "/info/huge.trashinfo", "[Trash Info]\nPath=/home/a/huge\n" + std::string(100'000, '#'));
    QCOMPARE(::symlink((trash + "/info/notes.2.txt.trashinfo").c_str(), (trash + "/info/link.trashinfo").c_str()), 0);

    const std::set<std::string> expected{"Report 2.pdf", "Report Final.pdf", "notes.2.txt", "notes.txt", "two\nlines", "caf\xFF"};
    QCOMPARE(trashNames({trash, temp.path().toStdString() + "/no such Trash"}), expected);
}
