/*
 * Turns a state value into the symbol, texts and optional button of an empty or failure screen.
 * The one-argument-free content() supplies the application's name and passes on to the full
 * overload, which switches on the case and leaves nothingFound to a helper that switches again on
 * the insight kind. All results are put together by one small builder. Nothing is cached, so each
 * call translates its texts again. A separate path gives an untranslated name of the state, taken
 * from a table that runs parallel to the enum.
 */
#include "Sondrel/scanning/EmptyStateKind.h"

#include <array>

#include <QCoreApplication>

#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

namespace {

// Looks texts up under the fixed context "EmptyState"; translations filed under another context
// name are not found, and the source text is then returned.
QString tr(const char* text) { return QCoreApplication::translate("EmptyState", text); }

// Indexed by the numeric value of Case in description(), so the order must match the enum exactly:
// duplicatesFailed has the value 12 and reads the thirteenth entry. A case added or moved in the
// enum needs the same change here.
constexpr std::array<const char*, 15> caseNames{
    "nothingFound",     "noScanYet",           "folderUnreadable",     "photosDenied",        "volumeEjected",
    "offlineScan",      "itemChanged",         "scanningDisabled",     "cloudGuardFailed",    "scanFailed",
    "duplicatesNotChecked", "duplicatesAfterScan", "duplicatesFailed", "scanNotOpen",         "availableAfterScan",
};

// The title arrives as source text and is translated here, while the explanation and action arrive
// already translated, because callers fill their placeholders after the lookup. Without an action
// the state has no button.
EmptyStateContent make(const char* symbol, const char* title, QString explanation,
                       std::optional<QString> action = std::nullopt) {
    return {QString::fromLatin1(symbol), tr(title), std::move(explanation), std::move(action)};
}

// Picks the text for an insight list that came out empty. The wording is needed only for
// largestFiles, whose explanation names the computer.
EmptyStateContent nothingFoundContent(InsightKind kind, const PlatformWording& wording) {
    // These results share the checkmark symbol and pass no action: an empty list is an answer,
    // with nothing to fix.
    const auto found = [](const char* title, QString explanation) {
        return make("checkmark.circle", title, std::move(explanation));
    };
    switch (kind) {
    case InsightKind::developerClutter:
        return found("No developer clutter found", tr("No build outputs or package caches matched the clutter rules."));
    case InsightKind::duplicates:
        return found("No duplicates found", tr("No two files over the minimum size have identical contents."));
    case InsightKind::bigForgotten:
        return found("Nothing big and forgotten", tr("No large file has gone unopened for that long."));
    case InsightKind::largestFiles:
        return found("No files to show",
                     tr("This scan didn't find any files that take space on %1.").arg(wording.thisComputer));
    case InsightKind::oldInstallers:
        return found("No old installers found", tr("No disk images or installer packages are past the age limit."));
    case InsightKind::byType:
        return found("No file types to show", tr("This scan didn't find any files to group."));
    case InsightKind::emptyFolders:
        return found("No empty folders found", tr("Every fully read folder has something in it."));
    }
    // Reached only by a kind that no case above handles; it gets a general title and an empty
    // explanation.
    return found("No files to show", QString());
}

} // namespace

// The wording is left at its default, PlatformWording::linux(); a caller that needs other wording
// must use the overload below.
EmptyStateContent EmptyStateKind::content() const { return content(appBundleName()); }

// Placeholders are filled after translation, so a translator can move %1 within the sentence.
EmptyStateContent EmptyStateKind::content(const QString& bundleName, const PlatformWording& wording) const {
    switch (case_) {
    // The only case that reads insight_; in the others it merely holds its default,
    // developerClutter.
    case Case::nothingFound: return nothingFoundContent(insight_, wording);
    case Case::noScanYet:
        return make("internaldrive", "No scan yet", tr("Scan a drive or a folder to see where your space goes."),
                    tr("Start a Scan\u2026"));
    case Case::folderUnreadable:
        // The button title is taken from the wording as it stands, without a lookup here.
        return make("lock", "This folder couldn't be read",
                    tr("%1 refused access, so its contents aren't counted.").arg(wording.systemTitle),
                    wording.accessSettingsButton);
    case Case::photosDenied:
        // The same settings name fills the explanation and the button, so the two agree.
        return make("photo", "Photos access is off",
                    tr("Allow Photos access in %1 to estimate the library.").arg(wording.settings),
                    tr("Open %1").arg(wording.settings));
    case Case::volumeEjected:
        return make("externaldrive.badge.xmark", "The drive went away",
                    tr("The scan stopped when the drive was disconnected, so these results are incomplete."),
                    tr("Rescan"));
    case Case::offlineScan:
        // No button: the drive has to be connected again, which the screen cannot do.
        return make("externaldrive", "This drive is offline",
                    tr("You can browse this saved scan, but actions are off until the drive is connected."));
    case Case::itemChanged:
        return make("arrow.triangle.2.circlepath", "This item has changed since the scan",
                    tr("It was moved, replaced or edited after the scan, so nothing will be done to it."),
                    tr("Rescan This Folder"));
    case Case::scanningDisabled:
        return make("minus.circle", "This location is excluded",
                    tr("It's on the exclusions list in Settings, so it's never scanned."), tr("Open Settings"));
    case Case::cloudGuardFailed:
        // Both values go into one arg call, which fills %1 and %2 in a single pass. With chained
        // calls, a bundle name containing "%2" would have that part replaced as well.
        return make("icloud.slash", "Scanning is turned off",
                    tr("%1 can't guarantee cloud files won't be downloaded on %2, so scanning is disabled.")
                        .arg(bundleName, wording.thisComputer));
    case Case::scanFailed:
        return make("exclamationmark.triangle", "This location can't be scanned",
                    tr("It may have been moved, renamed or disconnected."), tr("Try Again"));
    case Case::duplicatesNotChecked:
        return make("plus.square.on.square", "Duplicates haven't been checked for this scan",
                    tr("Checking reads the files that share a size with another, which can take a while on a big "
                       "drive."),
                    tr("Check for Duplicates"));
    case Case::duplicatesAfterScan:
        // No button, since the check follows by itself when the scan ends; duplicatesNotChecked is
        // the state that offers to start it.
        return make("plus.square.on.square", "Duplicates are checked once the scan finishes",
                    tr("Files are compared after every folder has been listed."));
    case Case::duplicatesFailed:
        return make("exclamationmark.triangle", "Duplicates couldn't be checked",
                    tr("Something stopped the comparison part-way."), tr("Check for Duplicates"));
    case Case::scanNotOpen:
        return make("internaldrive", "No scan is open",
                    tr("Your last scan is saved. Open it to see this, or scan again from the Overview."),
                    tr("Open Last Scan"));
    case Case::availableAfterScan:
        return make("hourglass", "Available when the scan finishes",
                    tr("The first scan is still reading folders. This fills in once it's done."), tr("Show Progress"));
    }
    // Reached only by a value outside the enum; the content is then blank and has no action.
    return {};
}

// Builds on the raw case name and is not translated, so the result does not change with the
// locale.
std::string EmptyStateKind::description() const {
    std::string text = caseNames[static_cast<std::size_t>(case_)];
    if (case_ == Case::nothingFound) text += "(" + std::string(rawValue(insight_)) + ")";
    return text;
}

} // namespace Sondrel
