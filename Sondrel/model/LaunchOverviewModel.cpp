/*
 * Builds the start screen's content from the saved scans and the mounted volumes, going once
 * through each list. The scans come first because the roots they leave in a set decide which
 * volumes still get a drive row. Cards and rows share usageLine() for their figures and nameOf()
 * for their titles, so the same drive reads alike in both places.
 */
#include "Sondrel/model/LaunchOverviewModel.h"

#include <algorithm>
#include <unordered_set>

#include <QCoreApplication>
#include <QStringList>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/AgoText.h"
#include "Sondrel/model/base/CountText.h"

namespace Sondrel {

namespace {

QString text(const char* source) { return QCoreApplication::translate("LaunchOverview", source); }

// The mounted volume a saved root lives on: the startup volume, the volume of the same id (wherever it
// is mounted now), and none for a folder.
const Tarnwick::VolumeInfo* mountedVolume(const Tarnwick::ScanRoot& root, const std::vector<Tarnwick::VolumeInfo>& volumes) {
    // The result points into `volumes`, so it is good only while that vector stays unchanged; null
    // means that no mounted volume matches.
    const Tarnwick::VolumeInfo* found = nullptr;
    if (std::holds_alternative<Tarnwick::ScanRoot::StartupDisk>(root.value)) {
        const auto startup = std::ranges::find_if(volumes, &Tarnwick::VolumeInfo::isStartup);
        if (startup != volumes.end()) found = &*startup;
    } else if (const auto* volume = std::get_if<Tarnwick::ScanRoot::Volume>(&root.value)) {
        const auto same = std::ranges::find(volumes, volume->uuid, &Tarnwick::VolumeInfo::id);
        if (same != volumes.end()) found = &*same;
    }
    return found;
}

// The startup volume becomes the startup-disk root, not a volume root with its path and id. A
// saved scan of the startup disk then equals it in the set lookup, and the drive is not listed a
// second time.
Tarnwick::ScanRoot driveRoot(const Tarnwick::VolumeInfo& volume) {
    return volume.isStartup ? Tarnwick::ScanRoot::startupDisk() : Tarnwick::ScanRoot::volume(volume.path, volume.id);
}

// Without a model the root's path serves as its name.
QString nameOf(const Tarnwick::ScanRoot& root, const AppModel* model) {
    return model ? displayText(model->displayName(root)) : displayText(root.path());
}

} // namespace

QString LaunchOverviewModel::usageLine(const Tarnwick::VolumeInfo& volume, bool binary) {
    if (!capacityKnown(volume)) return text("Now: %1").arg(QStringLiteral("\u2014"));
    // The sizes are unsigned, so a plain subtraction would wrap to a huge number when more is free
    // than the total. With total 500 and available 600, min() gives 500 and used is 0, while the
    // free figure still shows 600.
    const uint64_t used = volume.total - std::min(volume.total, volume.available);
    return text("Now: %1 used of %2 \u00b7 %3 free")
        .arg(formatByteCount(used, binary), formatByteCount(volume.total, binary), formatByteCount(volume.available, binary));
}

LaunchOverviewModel LaunchOverviewModel::make(const std::vector<Tarnwick::SavedScanSummary>& summaries,
                                              const std::vector<Tarnwick::VolumeInfo>& volumes,
                                              std::chrono::system_clock::time_point now, bool binary, const AppModel* model) {
    LaunchOverviewModel content;
    content.scans.reserve(summaries.size());
    std::unordered_set<Tarnwick::ScanRoot> saved;
    for (const Tarnwick::SavedScanSummary& summary : summaries) {
        // Negative when scannedAt lies after `now`, as after the clock was set back; agoText()
        // gets the value as it is.
        const double seconds = std::chrono::duration<double>(now - summary.scannedAt).count();
        QStringList parts{text("Scanned %1").arg(agoText(seconds)),
                          countText(summary.itemCount, text("item"), text("items"))};
        if (!summary.completed) parts << text("stopped before the end");
        std::optional<QString> live;
        // A mounted drive of unknown capacity still gets a line, with a dash, so an empty `live`
        // means that no mounted volume was found for the root.
        if (const auto* volume = mountedVolume(summary.root, volumes)) live = usageLine(*volume, binary);
        content.scans.push_back({summary.root, nameOf(summary.root, model), parts.join(QStringLiteral(" \u00b7 ")), live});
        saved.insert(summary.root);
    }
    for (const Tarnwick::VolumeInfo& volume : volumes) {
        Tarnwick::ScanRoot root = driveRoot(volume);
        // Only an equal root hides a drive: a saved scan of a folder leaves the row of the drive
        // it lies on in place.
        if (saved.contains(root)) continue;
        // The title is made first because the next statement moves the root away.
        QString title = nameOf(root, model);
        content.drives.push_back({std::move(root), std::move(title), usageLine(volume, binary)});
    }
    return content;
}

} // namespace Sondrel
