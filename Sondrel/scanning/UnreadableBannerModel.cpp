#include "Sondrel/scanning/UnreadableBannerModel.h"

#include <algorithm>
#include <string_view>

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/CountText.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("UnreadableBanner", text); }

bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

// The path with the data volume's mount point taken off, so that it reads from "/".
std::string_view withoutDataVolume(std::string_view path, const std::string& prefix) {
    if (prefix.empty() || !path.starts_with(prefix + "/")) return path;
    return path.substr(prefix.size());
}

bool isHomeUnreadable(const std::vector<Tarnwick::ScanIssue>& issues, const std::string& home,
                      const UnreadablePlatform& platform) {
    for (const Tarnwick::ScanIssue& issue : issues) {
        if (issue.reason != Tarnwick::ListingError::permissionDenied()) continue;
        const std::string_view path = withoutDataVolume(issue.path, platform.dataVolumePrefix);
        if (path == "/") continue;
        if (path == home) return true;
        if (home.size() > path.size() && startsWith(home, path) && home[path.size()] == '/') return true;
    }
    return false;
}

bool wasAccessOff(const std::vector<Tarnwick::ScanIssue>& issues, const std::string& home,
                  const UnreadablePlatform& platform) {
    if (platform.protectedInHome.empty()) return false;
    std::vector<std::string> protectedPaths;
    for (const std::string& folder : platform.protectedInHome) protectedPaths.push_back(home + "/" + folder);
    return std::ranges::any_of(issues, [&](const Tarnwick::ScanIssue& issue) {
        return issue.reason == Tarnwick::ListingError::permissionDenied() &&
               std::ranges::find(protectedPaths, issue.path) != protectedPaths.end();
    });
}

QString countSentence(int64_t count, const QString& one, const char* many) {
    if (count == 1) return one;
    return tr(many).arg(QLocale().toString(qlonglong(count)));
}

QString breakdown(const std::vector<Tarnwick::ScanIssue>& issues, const std::string& home,
                  const UnreadablePlatform& platform, const PlatformWording& wording) {
    const std::string homeSlash = home + "/";
    int64_t system = 0;
    int64_t inHome = 0;
    for (const Tarnwick::ScanIssue& issue : issues) {
        const bool isHome = issue.path == home || startsWith(issue.path, homeSlash);
        if (isHome) {
            ++inHome;
            continue;
        }
        const bool elsewhere = std::ranges::any_of(
            platform.elsewherePrefixes, [&](const std::string& prefix) { return startsWith(issue.path, prefix); });
        if (!elsewhere) ++system;
    }
    const int64_t rest = int64_t(issues.size()) - system - inHome;
    QStringList sentences;
    if (system > 0)
        sentences << (system == 1 ? wording.privateSystemItem
                                  : QString(wording.privateSystemItems).arg(QLocale().toString(qlonglong(system))));
    if (inHome > 0) sentences << countSentence(inHome, tr("1 is in your home folder."), "%1 are in your home folder.");
    if (rest > 0) sentences << countSentence(rest, tr("1 is elsewhere."), "%1 are elsewhere.");
    return sentences.join(QLatin1Char(' '));
}

} // namespace

UnreadablePlatform UnreadablePlatform::macOS() {
    return {
        .dataVolumePrefix = "/System/Volumes/Data",
        .protectedInHome = {"Library/Safari", "Library/Mail", "Library/Messages"},
        .elsewherePrefixes = {"/Volumes/", "/Users/"},
    };
}

UnreadablePlatform UnreadablePlatform::linux(const std::string& homePath) {
    UnreadablePlatform platform{.dataVolumePrefix = {}, .protectedInHome = {},
                                .elsewherePrefixes = {"/media/", "/mnt/", "/run/media/"}};
    // The folder that holds the users' homes: another user's home lies elsewhere, not in the system.
    if (homePath.size() > 1 && homePath.front() == '/') {
        const std::size_t end = homePath.find('/', 1);
        if (end != std::string::npos) {
            const std::string first = homePath.substr(0, end + 1);
            if (std::ranges::find(platform.elsewherePrefixes, first) == platform.elsewherePrefixes.end())
                platform.elsewherePrefixes.push_back(first);
        }
    }
    return platform;
}

QString UnreadableBannerModel::reasonText(const Tarnwick::ListingError& reason, const PlatformWording& wording) {
    using Kind = Tarnwick::ListingError::Kind;
    switch (reason.kind) {
    case Kind::permissionDenied: return tr("%1 refused access").arg(wording.systemTitle);
    case Kind::notAvailableOffline: return tr("Not on %1").arg(wording.thisComputer);
    case Kind::vanished: return tr("It disappeared during the scan");
    case Kind::deviceGone: return tr("The drive went away");
    case Kind::nameTooLong: return tr("The name is too long");
    case Kind::unsupported: return tr("This drive can't list it");
    case Kind::other: break;
    }
    return tr("It couldn't be read");
}

std::optional<UnreadableBannerModel> UnreadableBannerModel::make(const Tarnwick::ScanResult& result,
                                                                 const std::string& homeGiven,
                                                                 const UnreadablePlatform& platform,
                                                                 const PlatformWording& wording) {
    const std::vector<Tarnwick::ScanIssue>& issues = result.issues;
    if (issues.empty()) return std::nullopt;
    std::string home = homeGiven;
    if (home.ends_with('/')) home.pop_back();

    UnreadableBannerModel model;
    const int64_t count = int64_t(issues.size());
    const QString countWords = countText(count, tr("item"), tr("items"));
    const std::size_t shown = std::min(issues.size(), maxRows);
    model.rows.reserve(shown);
    for (std::size_t i = 0; i < shown; ++i) model.rows.push_back({issues[i].path, reasonText(issues[i].reason, wording)});
    model.more = count > int64_t(maxRows) ? count - int64_t(maxRows) : 0;

    if (isHomeUnreadable(issues, home, platform)) {
        model.title = tr("Your home folder couldn't be read");
        model.summary = tr("Most of your own files aren't in this scan, so its sizes are far too low. %1")
                            .arg(wording.accessAdvice);
        model.offersFix = model.accessWasOff = true;
    } else if (wasAccessOff(issues, home, platform)) {
        model.title = tr("Full Disk Access was off for this scan");
        model.summary = tr("%1 couldn't be read, so some sizes are too low. %2").arg(countWords, wording.accessAdvice);
        model.offersFix = model.accessWasOff = true;
    } else {
        model.title = tr("%1 couldn't be read").arg(countWords);
        model.summary = breakdown(issues, home, platform, wording);
    }
    return model;
}

} // namespace Sondrel
