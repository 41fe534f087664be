/*
 * Checks the banner that reports what a scan couldn't read: its title and summary, its list of
 * rows and the wording per platform. The tests put issues into a scan result and pass it to
 * UnreadableBannerModel::make() with a home folder and a platform, then compare the returned
 * model. The outcome depends on each issue's path as well as its reason, so the tables vary both.
 * A result without issues gives no model at all.
 */
#include "UnreadableBannerModelTest.h"

#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/scanning/UnreadableBannerModel.h"

using namespace Sondrel;
using Tarnwick::ListingError;
using Tarnwick::ScanIssue;

namespace {

Tarnwick::ScanResult resultWith(std::vector<ScanIssue> issues) {
    Tarnwick::ScanResult result;
    result.issues = std::move(issues);
    return result;
}

// Uses the one reason that can lead to the home or Full Disk Access banner; tests that need
// another reason build the issue themselves.
ScanIssue refused(std::string path) { return {std::move(path), ListingError::permissionDenied()}; }

} // namespace

void UnreadableBannerModelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void UnreadableBannerModelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void UnreadableBannerModelTest::findingsFollowTheIssues() {
    struct Case {
        const char* name;
        // Chooses the platform's rules and its wording together.
        bool macOS;
        std::string home;
        std::vector<ScanIssue> issues;
        const char* title;
        const char* summary;
        // Stands for both offersFix and accessWasOff, which agree in these cases.
        bool fix;
    };
    const char* homeTitle = "Your home folder couldn't be read";
    const char* macHomeSummary = "Most of your own files aren't in this scan, so its sizes are far too low. Turn on Full "
                                 "Disk Access, then rescan.";
    const char* linuxHomeSummary = "Most of your own files aren't in this scan, so its sizes are far too low. Check the "
                                   "folder's permissions, then rescan.";
    // A refused home, or its parent, takes over the whole banner; the same path with another
    // reason is only counted. On macOS the refused mail folder itself points to Full Disk Access,
    // but a path below it does not. Otherwise issues are grouped by place. In "volumes and other
    // users", /private/var/db and /Library/x are system items, /Users/ann/y is in the home, and
    // the other two are elsewhere.
    const std::vector<Case> cases{
        {"home with a trailing slash", true, "/Users/ann/", {refused("/Users/ann")}, homeTitle, macHomeSummary, true},
        {"the home's parent", true, "/Users/ann", {refused("/Users")}, homeTitle, macHomeSummary, true},
        {"home behind the data volume", true, "/Users/ann", {refused("/System/Volumes/Data/Users/ann")}, homeTitle,
         macHomeSummary, true},
        {"home gone for another reason", true, "/Users/ann", {{"/Users/ann", ListingError::vanished()}},
         "1 item couldn't be read", "1 is in your home folder.", false},
        {"the root alone", true, "/Users/ann", {refused("/")}, "1 item couldn't be read",
         "1 is a system item macOS keeps private, which is normal.", false},
        {"mail refused", true, "/Users/ann", {refused("/Users/ann/Library/Mail")},
         "Full Disk Access was off for this scan",
         "1 item couldn't be read, so some sizes are too low. Turn on Full Disk Access, then rescan.", true},
        {"mail unreadable otherwise", true, "/Users/ann", {{"/Users/ann/Library/Mail", ListingError::other(5)}},
         "1 item couldn't be read", "1 is in your home folder.", false},
        {"below the mail folder", true, "/Users/ann", {refused("/Users/ann/Library/Mail/V10")},
         "1 item couldn't be read", "1 is in your home folder.", false},
        {"volumes and other users", true, "/Users/ann",
         {refused("/Volumes/USB/a"), refused("/Users/bob/x"), refused("/private/var/db"), refused("/Library/x"),
          refused("/Users/ann/y")},
         "5 items couldn't be read",
         "2 are system items macOS keeps private, which is normal. 1 is in your home folder. 2 are elsewhere.", false},
        {"linux: a refused home", false, "/home/ann", {refused("/home/ann")}, homeTitle, linuxHomeSummary, true},
        {"linux: no protected folders", false, "/home/ann", {refused("/home/ann/Library/Mail")},
         "1 item couldn't be read", "1 is in your home folder.", false},
        {"linux: removable and other users", false, "/home/ann",
         {refused("/media/ann/USB/a"), refused("/run/media/ann/x"), refused("/mnt/backup"), refused("/home/bob"),
          refused("/root"), refused("/mediax")},
         "6 items couldn't be read",
         "2 are system items only the administrator can read, which is normal. 4 are elsewhere.", false},
    };
    for (const Case& c : cases) {
        // On Linux the platform needs the home folder as well; on macOS it takes none.
        const UnreadablePlatform platform = c.macOS ? UnreadablePlatform::macOS() : UnreadablePlatform::linux(c.home);
        const PlatformWording wording = c.macOS ? PlatformWording::macOS() : PlatformWording::linux();
        const auto model = UnreadableBannerModel::make(resultWith(c.issues), c.home, platform, wording);
        // Checked first, because the lines below dereference the model. The case's name is the
        // failure message.
        QVERIFY2(model.has_value(), c.name);
        // The message adds the actual text to the case's name, so a failure shows what was
        // produced.
        QVERIFY2(model->title == QString(c.title), qPrintable(QString(c.name) + ": " + model->title));
        QVERIFY2(model->summary == QString(c.summary), qPrintable(QString(c.name) + ": " + model->summary));
        QVERIFY2(model->offersFix == c.fix && model->accessWasOff == c.fix, c.name);
    }
    QVERIFY(!UnreadableBannerModel::make(resultWith({}), "/home/ann", UnreadablePlatform::linux("/home/ann")));
}

void UnreadableBannerModelTest::rowsStopAtEightAndCountTheRest() {
    struct Case {
        int issues;
        std::size_t rows;
        int64_t more;
    };
    // Eight is the limit: 8 issues leave nothing over, 9 leave 1, and 2,500 leave 2,492.
    for (const Case c : {Case{8, 8, 0}, Case{9, 8, 1}, Case{2'500, 8, 2'492}}) {
        std::vector<ScanIssue> issues;
        // Each path holds a byte that is not valid UTF-8 and a line break. A row that had been
        // converted to text or escaped would no longer equal it.
        for (int i = 0; i < c.issues; ++i)
            issues.push_back({"/srv/\xff" + std::to_string(i) + "\nx", ListingError::deviceGone()});
        const auto model =
            UnreadableBannerModel::make(resultWith(issues), "/home/ann", UnreadablePlatform::linux("/home/ann"));
        QVERIFY(model);
        QCOMPARE(model->rows.size(), c.rows);
        QCOMPARE(model->more, c.more);
        // Rows keep the recorded bytes, in the scan's order.
        QCOMPARE(model->rows.front().path, issues.front().path);
        // The last row is the issue at index 7, so the first eight are taken and not some other
        // eight.
        QCOMPARE(model->rows.back().path, issues[c.rows - 1].path);
        QCOMPARE(model->rows.back().reason, QString("The drive went away"));
    }
    // The same path 2,500 times: duplicates are not merged, and the large count must be grouped as
    // "2,500" in both texts.
    std::vector<ScanIssue> many(2'500, refused("/var/x"));
    const auto grouped = UnreadableBannerModel::make(resultWith(many), "/home/ann", UnreadablePlatform::linux("/home/ann"));
    QCOMPARE(grouped->title, QString("2,500 items couldn't be read"));
    QCOMPARE(grouped->summary, QString("2,500 are system items only the administrator can read, which is normal."));
}

void UnreadableBannerModelTest::reasonsReadTheSystemsWords() {
    struct Case {
        ListingError reason;
        const char* macOS;
        const char* linux;
    };
    // The platforms differ only in the first two reasons. The number inside other() does not
    // appear in the text.
    const std::vector<Case> cases{
        {ListingError::permissionDenied(), "macOS refused access", "The system refused access"},
        {ListingError::notAvailableOffline(), "Not on this Mac", "Not on this computer"},
        {ListingError::vanished(), "It disappeared during the scan", "It disappeared during the scan"},
        {ListingError::deviceGone(), "The drive went away", "The drive went away"},
        {ListingError::nameTooLong(), "The name is too long", "The name is too long"},
        {ListingError::unsupported(), "This drive can't list it", "This drive can't list it"},
        {ListingError::other(5), "It couldn't be read", "It couldn't be read"},
    };
    for (const Case& c : cases) {
        QCOMPARE(UnreadableBannerModel::reasonText(c.reason, PlatformWording::macOS()), QString(c.macOS));
        QCOMPARE(UnreadableBannerModel::reasonText(c.reason, PlatformWording::linux()), QString(c.linux));
    }
}

void UnreadableBannerModelTest::linuxTextsNameNoOtherSystem() {
    const std::string home = "/home/ann";
    // Each input leads to a different text: the refused home, a summary with system, home and
    // other places, system items alone, and the offline reason, whose wording differs between
    // platforms.
    const std::vector<std::vector<ScanIssue>> inputs{
        {refused(home)},
        {refused("/var/a"), refused("/var/b"), refused(home + "/x"), refused("/media/u")},
        {refused("/var/a")},
        {{"/var/a", ListingError::notAvailableOffline()}},
    };
    for (const auto& issues : inputs) {
        const auto model = UnreadableBannerModel::make(resultWith(issues), home, UnreadablePlatform::linux(home));
        // Collects the title, the summary and the rows' reasons. Paths are left out, since they
        // are the user's own data and not wording.
        QStringList texts{model->title, model->summary};
        for (const auto& row : model->rows) texts << row.reason;
        // The search is case-sensitive, so "Mac" does not cover "macOS" and both words are needed.
        for (const QString& text : texts)
            for (const char* word : {"macOS", "Mac", "Full Disk Access"})
                QVERIFY2(!text.contains(word), qPrintable(text));
    }
}
