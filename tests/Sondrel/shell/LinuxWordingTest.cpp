/*
 * Checks the texts shown on Linux in two ways. The first gathers strings from the platform
 * wording, storage bar, report facts, cleanup result, commands and help topics, and searches them
 * for words of the other system. The second follows a file system's name through keepsSnapshots
 * into four of these texts, which must then speak either of snapshots or of open files. Gathered
 * texts travel with the place they come from, so a failure can say where to look.
 */
#include "Sondrel/shell/LinuxWordingTest.h"

#include <optional>
#include <utility>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/view/HelpContent.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/shell/kit/StorageBar.h"
#include "Sondrel/tray/CleanupResult.h"
#include "Tarnwick/platform/MountInfo.h"

using namespace Sondrel;
using Kind = CleanupGapReason::Kind;

namespace {

// Names of the other system's programs, folders and services, which a Linux desktop does not have.
const QStringList otherSystemWords{"macOS", "Mac ", "Mac.", "Finder", "Library", "Xcode", "Time Machine", "iCloud",
                                   "xcarchive"};

using Place = std::pair<QString, QString>; // where it shows, the text

// The fields are listed by hand, so a new text in PlatformWording is checked only once it is added
// here too.
std::vector<Place> wordingTexts(const PlatformWording& w) {
    std::vector<Place> texts{
        {"fileManager", w.fileManager},
        {"fileManagerTitle", w.fileManagerTitle},
        {"thisComputer", w.thisComputer},
        {"system", w.system},
        {"settings", w.settings},
        {"terminal", w.terminal},
        {"purgeableSentence", w.purgeableSentence},
        {"systemTitle", w.systemTitle},
        {"accessAdvice", w.accessAdvice},
        {"privateSystemItem", w.privateSystemItem},
        {"privateSystemItems", w.privateSystemItems},
        {"syncedCopyNote", w.syncedCopyNote},
        {"duplicatesHelp", w.duplicatesHelp},
        {"libraryToggleHelp", w.libraryToggleHelp},
        {"libraryToggleTitle", w.libraryToggleTitle},
        {"accessFixButton", w.accessFixButton},
        {"accessSettingsButton", w.accessSettingsButton},
        {"welcomeLine", w.welcomeLine},
        {"promiseLocalTitle", w.promiseLocalTitle},
        {"promiseLocalDetail", w.promiseLocalDetail},
        {"promiseCloudDetail", w.promiseCloudDetail},
        {"photosDetail", w.photosDetail},
        {"photosExplanation", w.photosExplanation},
        {"decimalUnits", w.decimalUnits},
        {"exclusionsNote", w.exclusionsNote},
        {"savedScansNote", w.savedScansNote},
        {"helpWhatItDoes", w.helpWhatItDoes},
        {"helpNothingLeaves", w.helpNothingLeaves},
        {"helpScanning", w.helpScanning},
        {"helpAccess", w.helpAccess},
        {"helpCloudFiles", w.helpCloudFiles},
        {"fileManagerNoun", w.fileManagerNoun},
        {"developerHelp", w.developerHelp},
        {"homeExceptLibrary", w.homeExceptLibrary},
        {"homeExceptLibraryAndClutter", w.homeExceptLibraryAndClutter},
        {"goToExample", w.goToExample},
        {"extensionExample", w.extensionExample},
        {"startupDisk", w.startupDisk},
    };
    // The kept-space texts exist in two sets. Both are collected, and the suffix tells them apart
    // in a failure, as in "estimateHelp (snapshots)".
    for (const bool snapshots : {false, true}) {
        const PlatformWording::KeptSpace& kept = w.keptSpace(snapshots);
        const QString set = snapshots ? QStringLiteral(" (snapshots)") : QString();
        texts.push_back({"unattributedHelp" + set, kept.unattributedHelp});
        texts.push_back({"estimateHelp" + set, kept.estimateHelp});
        texts.push_back({"estimatesSentence" + set, kept.estimatesSentence});
        texts.push_back({"heldAfterRemoval" + set, kept.heldAfterRemoval});
    }
    return texts;
}

ReportFacts factsOn(bool keepsSnapshots) {
    ReportFacts facts;
    facts.complete = true;
    facts.keepsSnapshots = keepsSnapshots;
    return facts;
}

// The order of the reasons matters: heldBySnapshots is the fourth, and the snapshot test reads its
// line as index 3. The reason is present in both cases; only the flag changes how it is worded.
CleanupResult cleanupOn(bool keepsSnapshots) {
    CleanupResult result;
    result.reasons = {CleanupGapReason::of(Kind::nothingRemoved), CleanupGapReason::stillInTrash(4096),
                      CleanupGapReason::of(Kind::sharedStorage), CleanupGapReason::of(Kind::heldBySnapshots)};
    result.keepsSnapshots = keepsSnapshots;
    return result;
}

// Every text of the window that names the desktop, what can keep space or an example path.
std::vector<Place> shownTexts() {
    const PlatformWording words = PlatformWording::linux();
    std::vector<Place> texts = wordingTexts(words);
    // These texts depend on whether the file system keeps snapshots, so both variants go into the
    // list, whatever the machine running the test uses.
    for (const bool snapshots : {false, true}) {
        const PlatformWording::KeptSpace& kept = words.keptSpace(snapshots);
        for (const std::optional<Tarnwick::ItemCategory> block :
             {std::optional(Tarnwick::ItemCategory::developer), std::optional(Tarnwick::ItemCategory::other),
              std::optional<Tarnwick::ItemCategory>()})
            texts.push_back({"storage bar help of " + StorageBar::blockName(block), StorageBar::helpText(block, kept)});
        for (const QString& line : factsOn(snapshots).lines()) texts.push_back({"report facts", line});
        for (const QString& line : cleanupOn(snapshots).lines(false, words)) texts.push_back({"Did It Work?", line});
    }
    for (const AppCommand& command : CommandRegistry::shared().all()) {
        texts.push_back({"command " + QString::fromStdString(command.id), command.title});
        if (command.argument && command.argument->kind == CommandArgument::Case::text)
            texts.push_back({"prompt of " + QString::fromStdString(command.id), command.argument->prompt});
    }
    for (const HelpContent::Topic& topic : HelpContent::topics())
        for (const QString& line : topic.lines) texts.push_back({"help: " + topic.title, line});
    return texts;
}

// Returns the first listed word found anywhere in the text, or an empty string. The search
// respects case, so "Library" is caught but "library" is not.
QString otherSystemWordIn(const QString& text) {
    for (const QString& word : otherSystemWords)
        if (text.contains(word)) return word;
    return {};
}

} // namespace

// Qt Test runs this once before the first test. The default locale applies to the whole process,
// so cleanupTestCase sets it to C for whatever runs afterwards.
void LinuxWordingTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void LinuxWordingTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void LinuxWordingTest::noShownTextNamesTheOtherSystem() {
    for (const auto& [place, text] : shownTexts()) {
        // An empty text would pass the word search without having been checked at all, so it
        // counts as a failure.
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(place));
        const QString word = otherSystemWordIn(text);
        QVERIFY2(word.isEmpty(), qPrintable(place + ": \"" + word + "\" in " + text));
    }
    // The check finds the words where they are: the other system's own texts name them.
    int named = 0;
    for (const auto& [place, text] : wordingTexts(PlatformWording::macOS()))
        if (!otherSystemWordIn(text).isEmpty()) ++named;
    // A lower bound leaves room for single macOS texts to change, while a search that finds
    // nothing would give 0 and fail.
    QVERIFY(named >= 20);
}

void LinuxWordingTest::snapshotsAreNamedOnlyWhereTheFileSystemKeepsThem_data() {
    QTest::addColumn<QString>("fileSystem");
    QTest::addColumn<bool>("snapshots");
    QTest::newRow("btrfs") << "btrfs" << true;
    QTest::newRow("zfs") << "zfs" << true;
    QTest::newRow("ext4") << "ext4" << false;
    QTest::newRow("xfs") << "xfs" << false;
    QTest::newRow("vfat") << "vfat" << false;
    // An empty name stands for an unknown file system and must count as one without snapshots.
    QTest::newRow("unknown") << "" << false;
}

void LinuxWordingTest::snapshotsAreNamedOnlyWhereTheFileSystemKeepsThem() {
    QFETCH(QString, fileSystem);
    QFETCH(bool, snapshots);
    const bool keeps = Tarnwick::keepsSnapshots(fileSystem.toStdString());
    QCOMPARE(keeps, snapshots);
    const PlatformWording words = PlatformWording::linux();
    // Index 3 relies on the order of the report's lines; a line added before it would make this
    // read another text.
    const QString estimates = factsOn(keeps).lines()[3];
    const QString held = cleanupOn(keeps).lines(false, words)[3];
    // With no category given, the storage bar returns the help for the space it cannot attribute.
    const QString unattributed = StorageBar::helpText(std::nullopt, words.keptSpace(keeps));
    const QString headline = words.keptSpace(keeps).estimateHelp;
    for (const QString& text : {estimates, held, unattributed, headline}) {
        // Comparing with the flag checks both directions. For btrfs each text must contain
        // "snapshot" and must not contain "open"; for ext4 it is the reverse. Even a longer word
        // such as "reopened" would count as "open".
        QVERIFY2(text.contains(QStringLiteral("snapshot")) == snapshots, qPrintable(text));
        // Without snapshots, what keeps the space on Linux: a file a program still holds open.
        QVERIFY2(text.contains(QStringLiteral("open")) == !snapshots, qPrintable(text));
    }
    // The whole sentence is compared, so any change to the wording of this reason has to be made
    // here as well.
    QCOMPARE(held, snapshots ? QStringLiteral("The files are gone, but free space hardly changed: snapshots of the file "
                                              "system likely still hold them. The space comes back when those snapshots "
                                              "are deleted.")
                             : QStringLiteral("The files are gone, but free space hardly changed: a program likely "
                                              "still holds them open. Their space comes back when it closes them or "
                                              "quits."));
}
