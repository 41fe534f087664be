/*
 * Compares the symbol, title, explanation and action of each listed empty state with a table of
 * expected values in the macOS wording. Further tests cover what the table can't show: equality,
 * the application's name within a text, the Linux wording and the descriptions. The table also
 * feeds the Linux test through everyKind, so a state without a row is left out of both checks.
 */
#include "EmptyStateContentTest.h"

#include <vector>

#include <QtTest>

#include "Sondrel/scanning/EmptyStateKind.h"

using namespace Sondrel;
using Case = EmptyStateKind::Case;

namespace {

struct Row {
    // Can be initialised from a bare Case, which converts implicitly, or from nothingFound, which
    // also carries the insight list.
    EmptyStateKind kind;
    // The expected texts are string literals, so these pointers stay valid for the whole run.
    const char* symbol;
    const char* title;
    const char* explanation;
    const char* action; // nullptr: none
};

// The rows are built at the first call and kept until the program ends, so the returned reference
// stays valid. Callers go through all of them and don't depend on their order.
const std::vector<Row>& table() {
    static const std::vector<Row> rows{
        {Case::noScanYet, "internaldrive", "No scan yet", "Scan a drive or a folder to see where your space goes.",
         "Start a Scan\u2026"},
        {Case::folderUnreadable, "lock", "This folder couldn't be read",
         "macOS refused access, so its contents aren't counted.", "Open Full Disk Access Settings"},
        {Case::photosDenied, "photo", "Photos access is off",
         "Allow Photos access in System Settings to estimate the library.", "Open System Settings"},
        {Case::volumeEjected, "externaldrive.badge.xmark", "The drive went away",
         "The scan stopped when the drive was disconnected, so these results are incomplete.", "Rescan"},
        {Case::offlineScan, "externaldrive", "This drive is offline",
         "You can browse this saved scan, but actions are off until the drive is connected.", nullptr},
        {Case::itemChanged, "arrow.triangle.2.circlepath", "This item has changed since the scan",
         "It was moved, replaced or edited after the scan, so nothing will be done to it.", "Rescan This Folder"},
        {Case::scanningDisabled, "minus.circle", "This location is excluded",
         "It's on the exclusions list in Settings, so it's never scanned.", "Open Settings"},
        {Case::cloudGuardFailed, "icloud.slash", "Scanning is turned off",
         "Velorin can't guarantee cloud files won't be downloaded on this Mac, so scanning is disabled.", nullptr},
        {Case::scanFailed, "exclamationmark.triangle", "This location can't be scanned",
         "It may have been moved, renamed or disconnected.", "Try Again"},
        {Case::duplicatesNotChecked, "plus.square.on.square", "Duplicates haven't been checked for this scan",
         "Checking reads the files that share a size with another, which can take a while on a big drive.",
         "Check for Duplicates"},
        {Case::duplicatesAfterScan, "plus.square.on.square", "Duplicates are checked once the scan finishes",
         "Files are compared after every folder has been listed.", nullptr},
        {Case::duplicatesFailed, "exclamationmark.triangle", "Duplicates couldn't be checked",
         "Something stopped the comparison part-way.", "Check for Duplicates"},
        {Case::scanNotOpen, "internaldrive", "No scan is open",
         "Your last scan is saved. Open it to see this, or scan again from the Overview.", "Open Last Scan"},
        {Case::availableAfterScan, "hourglass", "Available when the scan finishes",
         "The first scan is still reading folders. This fills in once it's done.", "Show Progress"},
        {EmptyStateKind::nothingFound(InsightKind::developerClutter), "checkmark.circle", "No developer clutter found",
         "No build outputs or package caches matched the clutter rules.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::duplicates), "checkmark.circle", "No duplicates found",
         "No two files over the minimum size have identical contents.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::bigForgotten), "checkmark.circle", "Nothing big and forgotten",
         "No large file has gone unopened for that long.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::largestFiles), "checkmark.circle", "No files to show",
         "This scan didn't find any files that take space on this Mac.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::oldInstallers), "checkmark.circle", "No old installers found",
         "No disk images or installer packages are past the age limit.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::byType), "checkmark.circle", "No file types to show",
         "This scan didn't find any files to group.", nullptr},
        {EmptyStateKind::nothingFound(InsightKind::emptyFolders), "checkmark.circle", "No empty folders found",
         "Every fully read folder has something in it.", nullptr},
    };
    return rows;
}

// Taking the kinds from the table means that a new row is checked for Linux as well, without a
// second list to keep in step.
std::vector<EmptyStateKind> everyKind() {
    std::vector<EmptyStateKind> kinds;
    for (const Row& row : table()) kinds.push_back(row.kind);
    return kinds;
}

} // namespace

void EmptyStateContentTest::everyStateHasItsContent() {
    for (const Row& row : table()) {
        // The macOS wording is passed explicitly because the table names macOS and its settings.
        // The default wording differs: it says "this computer" where the table has "this Mac".
        const EmptyStateContent content = row.kind.content("Velorin", PlatformWording::macOS());
        QCOMPARE(content.symbol, QString(row.symbol));
        QCOMPARE(content.title, QString(row.title));
        QCOMPARE(content.explanation, QString(row.explanation));
        // A null action in the table becomes nullopt, so a state such as offlineScan must give no
        // action at all; an empty string would fail here.
        QCOMPARE(content.action, row.action ? std::optional<QString>(row.action) : std::nullopt);
    }
}

void EmptyStateContentTest::nothingFoundDependsOnTheList() {
    // The list is part of the value: two nothingFound kinds are equal only if their lists are too,
    // although the case is the same.
    QVERIFY(!(EmptyStateKind::nothingFound(InsightKind::bigForgotten) == EmptyStateKind::nothingFound(InsightKind::duplicates)));
    QVERIFY(EmptyStateKind::nothingFound(InsightKind::duplicates) == EmptyStateKind::nothingFound(InsightKind::duplicates));
    const auto noScan = EmptyStateKind(Case::noScanYet).content("Velorin");
    const auto notOpen = EmptyStateKind(Case::scanNotOpen).content("Velorin");
    // Both states show "internaldrive", so the texts alone tell a user with no scan from one whose
    // saved scan isn't open.
    QCOMPARE(noScan.symbol, notOpen.symbol);
    QVERIFY(noScan.title != notOpen.title && noScan.explanation != notOpen.explanation);
}

void EmptyStateContentTest::bundleNameStandsInTheGuardText() {
    const EmptyStateKind guard(Case::cloudGuardFailed);
    // An empty name leaves the space that follows it at the start of the text: the name is put in
    // as given, with no trimming and no substitute.
    QVERIFY(guard.content("", PlatformWording::macOS()).explanation.startsWith(" can't guarantee"));
    QCOMPARE(guard.content("Velorin").explanation,
             QString("Velorin can't guarantee cloud files won't be downloaded on this computer, so scanning is "
                     "disabled."));
    // A name holding a placeholder is taken as it stands.
    QVERIFY(guard.content("%2 app").explanation.startsWith("%2 app can't"));
}

void EmptyStateContentTest::linuxTextsNameNoOtherSystem() {
    for (const EmptyStateKind& kind : everyKind()) {
        const EmptyStateContent content = kind.content("Velorin", PlatformWording::linux());
        // A missing action becomes an empty string, which contains none of the words and so
        // passes.
        for (const QString& text : {content.title, content.explanation, content.action.value_or(QString())}) {
            // contains is case-sensitive by default, so "Mac" doesn't find "macOS" and both have
            // to be listed.
            QVERIFY2(!text.contains("Mac") && !text.contains("macOS") && !text.contains("System Settings") &&
                        !text.contains("Full Disk Access"),
                     qPrintable(text));
        }
    }
    // The loop above would also pass on empty texts, so one sentence is compared in full, here in
    // the default wording.
    QCOMPARE(EmptyStateKind(Case::folderUnreadable).content("Velorin").explanation,
             QString("The system refused access, so its contents aren't counted."));
}

void EmptyStateContentTest::descriptionsNameTheCase() {
    QCOMPARE(EmptyStateKind(Case::scanFailed).description(), std::string("scanFailed"));
    QCOMPARE(EmptyStateKind(Case::availableAfterScan).description(), std::string("availableAfterScan"));
    // The list stands in brackets after the case, since the case alone wouldn't say which list was
    // empty.
    QCOMPARE(EmptyStateKind::nothingFound(InsightKind::emptyFolders).description(),
             std::string("nothingFound(emptyFolders)"));
}
