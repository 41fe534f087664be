/*
 * Turns the details of one item into the labelled rows of an info panel. rows() builds the list
 * afresh in a fixed order, but leaves out the item count and the change notice when they do not
 * apply, so a row must not be found by its position. title() derives the heading from the path,
 * and sample() supplies a made-up item.
 */
#include "Sondrel/explore/InfoPanelModel.h"

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

using Tarnwick::Residency;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InfoPanelModel", text); }

QString sizeText(uint64_t bytes, bool binary) {
    // Only the first figure follows the chosen units; the one in brackets is the exact count.
    return formatByteCount(bytes, binary) + QStringLiteral(" (") + formatExactByteCount(bytes) + QLatin1Char(')');
}

QString dateText(const std::optional<InfoPanelModel::Date>& date) {
    return date ? formatDateTime(*date, true) : QStringLiteral("\u2014");
}

QString residencyText(Residency cloud, const PlatformWording& wording) {
    switch (cloud) {
    case Residency::local: return tr("On %1").arg(wording.thisComputer);
    case Residency::cloudOnly: return tr("Only in the cloud");
    case Residency::unknown: return tr("Unknown");
    }
    return tr("Unknown");
}

} // namespace

std::vector<InfoPanelModel::Row> InfoPanelModel::rows(bool useBinaryUnits, const PlatformWording& wording) const {
    std::vector<Row> rows{
        {tr("Path"), displayText(path)},
        {tr("Size"), sizeText(size.logical, useBinaryUnits)},
        {tr("On disk"), sizeText(size.allocated, useBinaryUnits)},
    };
    // A known count of zero still gets its row.
    if (items) rows.push_back({tr("Items"), QLocale().toString(qulonglong(*items))});
    rows.push_back({tr("Kind"), kind});
    rows.push_back({tr("Created"), dateText(created)});
    rows.push_back({tr("Modified"), dateText(modified)});
    rows.push_back({tr("Last opened"), dateText(lastOpened)});
    rows.push_back({tr("Cloud status"), residencyText(cloud, wording)});
    if (changedSinceScan)
        rows.push_back({tr("Changed"), tr("This item has changed since the scan, so these details may be out of date.")});
    return rows;
}

QString InfoPanelModel::title() const {
    std::string_view name = path;
    while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
    // Trailing slashes are gone by now: "/a/b/" has become "/a/b" and gives "b". A lone "/" is
    // kept whole, as cutting it would leave an empty title.
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos && name.size() > 1)
        name = name.substr(slash + 1);
    return displayText(name);
}

const InfoPanelModel& InfoPanelModel::sample() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const InfoPanelModel model = [] {
        InfoPanelModel sample;
        sample.path = std::string(Tarnwick::SampleTrees::rootPath()) + "/Library/Developer/Xcode/DerivedData";
        sample.size = {9'400'000'000, 9'100'000'000};
        sample.items = 48211;
        // Translated in the context of FolderKindText, which tr() above would not use.
        sample.kind = QCoreApplication::translate("FolderKindText", "Folder");
        sample.created = Date(std::chrono::seconds(1'690'000'000));
        sample.modified = Date(std::chrono::seconds(1'730'000'000));
        sample.cloud = Residency::local;
        sample.tags = {ItemTag::safeToRebuild};
        return sample;
    }();
    return model;
}

} // namespace Sondrel
