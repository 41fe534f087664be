/*
 * Turns the plain values in SidebarInputs into the four lists of rows that the sidebar draws. One
 * helper builds each section, and SidebarSection::sections joins them in display order. Nothing is
 * kept between calls, so equal inputs give equal sections in the same language and locale, and
 * callers can compare results to see whether anything changed. A row's detail is either a
 * formatted figure, a placeholder while the figure is awaited, or absent.
 */
#include "Sondrel/shell/SidebarSection.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/model/base/InsightTitle.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Sidebar", text); }

QString totalText(const SidebarInputs::Total& total, bool binary) {
    if (total.isBytes) return formatByteCount(total.bytes, binary);
    return QLocale().toString(static_cast<qlonglong>(total.count));
}

SidebarSection fixedSection(const SidebarInputs& inputs) {
    SidebarSection section;
    // This row exists only while a scan runs, so the rows below it move down by one when a scan
    // starts and back up when it ends.
    if (inputs.scanRunning)
        section.items.push_back({tr("Scanning…"), QStringLiteral("arrow.clockwise"), Destination::scanning(), {}, {}});
    section.items.push_back({tr("Overview"), QStringLiteral("gauge.medium"), Destination::overview(), {}, {}});
    section.items.push_back(
        {tr("Explore"), QStringLiteral("square.grid.3x3.square"), Destination::explore(), {}, {}});
    SidebarItem tray{tr("Review Tray"), QStringLiteral("tray"), Destination::reviewTray(), {}, {}};
    // The count decides, not the estimate: a tray holding items with an estimate of 0 still shows
    // a size, and an empty tray shows none.
    if (inputs.trayItemCount > 0) tray.detail = formatByteCount(inputs.trayEstimate, inputs.useBinaryUnits);
    section.items.push_back(std::move(tray));
    return section;
}

SidebarSection insightSection(const SidebarInputs& inputs) {
    SidebarSection section{tr("Insights"), {}};
    for (InsightKind kind : allInsightKinds) {
        SidebarItem item{insightTitle(kind), QString::fromUtf8(insightSymbol(kind)), Destination::insight(kind), {}, {}};
        const auto total = inputs.insightTotals.find(kind);
        // A total that has arrived wins over the coordinator's state, so a known figure stays in
        // place while the insights compute again. A total of zero is still a total and is shown as
        // one.
        item.detail = total != inputs.insightTotals.end() ? std::optional(totalText(total->second, inputs.useBinaryUnits))
                                                          : SidebarSection::pendingDetail(kind, inputs);
        section.items.push_back(std::move(item));
    }
    return section;
}

bool photosRowShown(const SidebarInputs& inputs) {
    // A known estimate keeps the row whatever the phase, even off or failed. Without one, asking
    // and denied still show the row, only with no detail.
    if (inputs.photosEstimateTotal) return true;
    if (!inputs.photosPhase) return false;
    using Phase = SidebarInputs::PhotosPhase;
    return *inputs.photosPhase != Phase::off && *inputs.photosPhase != Phase::failed;
}

SidebarSection cloudSection(const SidebarInputs& inputs) {
    SidebarSection section{tr("Cloud"), {}};
    for (const Tarnwick::CloudSummary& summary : inputs.cloud) {
        const bool iCloud = summary.location.provider.kind == Tarnwick::CloudProvider::Case::iCloudDrive;
        section.items.push_back({QString::fromStdString(summary.location.displayName),
                                 iCloud ? QStringLiteral("icloud") : QStringLiteral("externaldrive.connected.to.line.below"),
                                 Destination::cloud(summary.location),
                                 formatByteCount(summary.total.logical, inputs.useBinaryUnits),
                                 {}});
    }
    if (photosRowShown(inputs)) {
        SidebarItem photos{tr("Photos library"), QStringLiteral("photo.on.rectangle"), Destination::photos(), {}, {}};
        if (inputs.photosEstimateTotal)
            photos.detail = QStringLiteral("≈") + formatByteCount(*inputs.photosEstimateTotal, inputs.useBinaryUnits);
        section.items.push_back(std::move(photos));
    }
    return section;
}

QString volumeSymbol(const Tarnwick::VolumeInfo& volume) {
    // The network test comes first, so a network volume gets the server symbol whatever its
    // isInternal says.
    if (volume.isNetwork) return QStringLiteral("server.rack");
    return volume.isInternal ? QStringLiteral("internaldrive") : QStringLiteral("externaldrive");
}

double usedFraction(const Tarnwick::VolumeInfo& volume) {
    if (volume.total == 0) return 0;
    // The min keeps the unsigned subtraction from wrapping when more is reported available than
    // the total. With a total of 500 and 185 available, 315 are used and the fraction is 0.63.
    const uint64_t used = volume.total - std::min(volume.available, volume.total);
    return static_cast<double>(used) / static_cast<double>(volume.total);
}

SidebarSection driveSection(const SidebarInputs& inputs) {
    SidebarSection section{tr("Drives"), {}};
    std::set<std::string> containers;
    for (const Tarnwick::VolumeInfo& volume : inputs.volumes) {
        SidebarItem item{QString::fromStdString(volume.name), volumeSymbol(volume), Destination::drive(volume.id), {}, {}};
        // Volumes of one container show their free space once: insert reports true only for the
        // first volume with that ID, and later ones keep a bare title. A volume without a
        // container ID counts as first.
        const bool firstOfContainer = !volume.containerID || containers.insert(*volume.containerID).second;
        if (firstOfContainer && !capacityKnown(volume)) {
            item.detail = QStringLiteral("\u2014");
        } else if (firstOfContainer) {
            item.detail = QCoreApplication::translate("Sidebar", "%1 free")
                              .arg(formatByteCount(volume.available, inputs.useBinaryUnits));
            item.meter = usedFraction(volume);
        }
        section.items.push_back(std::move(item));
    }
    return section;
}

} // namespace

QString SidebarItem::accessibleValue() const {
    if (!meter) return {};
    // A meter of 0.625 gives 62.5, which is spoken as 63 percent.
    const auto percent = static_cast<qint64>(std::round(*meter * 100));
    return QCoreApplication::translate("Sidebar", "%1 percent full").arg(percent);
}

std::optional<QString> SidebarSection::pendingDetail(InsightKind kind, const SidebarInputs& inputs) {
    if (!inputs.insights) return QStringLiteral("…");
    // Duplicates follow their own flag alone; isComputing has no effect on this row.
    if (kind == InsightKind::duplicates) {
        if (inputs.insights->duplicatesChecking) return tr("checking…");
        return std::nullopt;
    }
    if (inputs.insights->isComputing) return QStringLiteral("…");
    return std::nullopt;
}

std::vector<SidebarSection> SidebarSection::sections(const SidebarInputs& inputs) {
    return {fixedSection(inputs), insightSection(inputs), cloudSection(inputs), driveSection(inputs)};
}

} // namespace Sondrel
