/*
 * Works out what a cleanup by hand achieved, by comparing the tray's items and the drive's free
 * space before and after. compute first finds the items that vanished, drops those inside a
 * vanished folder, adds up their earlier sizes, and only then picks reasons from those sums. lines
 * turns the result into text. Paths and names are compared in canonical form, except in
 * isTopmostFolder, which compares bytes.
 */
#include "Sondrel/tray/CleanupResult.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_set>

#include <QCoreApplication>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Sondrel {

using Tarnwick::NodeFlags;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CleanupResult", text); }

bool isInsideCanonical(std::string_view path, std::string_view folder) {
    return Tarnwick::text::hasCanonicalPrefix(path, std::string(folder) + "/");
}

// The extension after the last "." of a name, and the name without it.
std::pair<std::string, std::string> stemAndExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension: ".profile" stays whole, while
    // "a.tar.gz" splits into "a.tar" and "gz".
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

uint64_t saturatingAdd(uint64_t sum, uint64_t value) {
    return value > std::numeric_limits<uint64_t>::max() - sum ? std::numeric_limits<uint64_t>::max() : sum + value;
}

} // namespace

QString CleanupGapReason::text(bool useBinaryUnits, const PlatformWording& wording, bool keepsSnapshots) const {
    switch (kind) {
    case Kind::stillInTrash:
        return tr("%1 appears to be in the Trash, which still keeps it on %2. Empty the Trash to free it.")
            .arg(formatByteCount(bytes, useBinaryUnits), wording.thisComputer);
    case Kind::heldBySnapshots:
        return wording.keptSpace(keepsSnapshots).heldAfterRemoval;
    case Kind::sharedStorage:
        return tr("Some removed items shared storage with other files, so removing them frees less than their size.");
    case Kind::nothingRemoved:
        return tr("Nothing here has been removed yet. Move items to the Trash in %1, then check again.").arg(wording.fileManager);
    }
    return {};
}

CleanupResult CleanupResult::compute(const std::vector<TrayItem>& before, uint64_t estimate, const std::vector<TrayItem>& after,
                                     uint64_t freeBefore, uint64_t freeAfter, const std::set<std::string>& trashNames) {
    using Tarnwick::text::canonicalForm;
    // Items already missing at the start were not removed by this cleanup, so they take no part.
    std::set<std::string> present;
    for (const TrayItem& item : before)
        if (item.status != TrayItem::Status::missing) present.insert(canonicalForm(item.path));

    std::vector<const TrayItem*> gone;
    for (const TrayItem& item : after)
        if (item.status == TrayItem::Status::missing && present.contains(canonicalForm(item.path))) gone.push_back(&item);

    std::vector<const TrayItem*> removed;
    for (const TrayItem* item : gone) {
        // With "/a" and "/a/b" both gone only "/a" is kept, so that bytes inside a folder are not
        // added again on top of it.
        const bool inRemovedFolder = std::ranges::any_of(gone, [&](const TrayItem* folder) {
            return folder != item && folder->isFolder() && isInsideCanonical(item->path, folder->path);
        });
        if (!inRemovedFolder) removed.push_back(item);
    }

    std::map<std::string, uint64_t> sizes;
    for (const TrayItem& item : before) sizes.try_emplace(canonicalForm(item.path), item.size.allocated);
    const auto sizeOf = [&](const TrayItem& item) {
        const auto found = sizes.find(canonicalForm(item.path));
        return found == sizes.end() ? uint64_t(0) : found->second;
    };

    CleanupResult result;
    result.estimated = estimate;
    std::unordered_set<Tarnwick::FileIdentity> counted;
    uint64_t inTrash = 0;
    for (const TrayItem* item : removed) {
        // Cloud-only items and those with unknown contents add nothing. insert reports whether the
        // identity is new, so two hard links to one 5 MB file add 5 MB, not 10.
        if (!item->flags.intersects(NodeFlags{NodeFlags::cloudOnly, NodeFlags::contentsUnknown}) && counted.insert(item->identity).second)
            result.freedFromFiles = saturatingAdd(result.freedFromFiles, sizeOf(*item));
        if (matchesTrashEntry(item->name, trashNames)) inTrash = saturatingAdd(inTrash, sizeOf(*item));
    }

    // Subtracting the smaller from the larger keeps the unsigned result from wrapping, and the cap
    // makes it fit the signed field: 10 before and 4 after give -6.
    constexpr uint64_t largest = uint64_t(std::numeric_limits<int64_t>::max());
    if (freeAfter >= freeBefore) result.volumeFreeChange = int64_t(std::min(freeAfter - freeBefore, largest));
    else result.volumeFreeChange = -int64_t(std::min(freeBefore - freeAfter, largest));

    using Kind = CleanupGapReason::Kind;
    // When nothing was removed both sums are 0 and no later test succeeds, so this reason stands
    // alone.
    if (removed.empty()) result.reasons.push_back(CleanupGapReason::of(Kind::nothingRemoved));
    if (inTrash > 0) result.reasons.push_back(CleanupGapReason::stillInTrash(inTrash));
    if (std::ranges::any_of(removed, [](const TrayItem* item) {
            return item->flags.intersects(NodeFlags{NodeFlags::mayShareStorage, NodeFlags::multipleLinks});
        }))
        result.reasons.push_back(CleanupGapReason::of(Kind::sharedStorage));
    // What the Trash still holds is not expected back yet. With 10,000,000 bytes gone and
    // 2,000,000 of them in the Trash, 8,000,000 are left to explain, and the reason is added if
    // free space grew by less than 4,000,000. Differences under 1,000,000 bytes are ignored.
    if (result.freedFromFiles > inTrash) {
        const uint64_t difference = result.freedFromFiles - inTrash;
        if (difference >= 1'000'000 && result.volumeFreeChange < int64_t(std::min(difference / 2, largest)))
            result.reasons.push_back(CleanupGapReason::of(Kind::heldBySnapshots));
    }
    return result;
}

QStringList CleanupResult::lines(bool useBinaryUnits, const PlatformWording& wording) const {
    QStringList lines;
    for (const CleanupGapReason& reason : reasons) lines << reason.text(useBinaryUnits, wording, keepsSnapshots);
    lines << tr("Estimated: %1").arg(formatByteCount(estimated, useBinaryUnits));
    lines << tr("Gone from the scanned folders: %1").arg(formatByteCount(freedFromFiles, useBinaryUnits));
    // Adding 1 before the negation and again after it avoids overflow at the lowest int64_t, which
    // has no positive counterpart: -5 becomes 4, then 5.
    const uint64_t magnitude = volumeFreeChange < 0 ? uint64_t(-(volumeFreeChange + 1)) + 1 : uint64_t(volumeFreeChange);
    const QString sign = volumeFreeChange < 0 ? QString(QChar(0x2212)) : QStringLiteral("+");
    lines << tr("Free space on the drive: %1").arg(sign + formatByteCount(magnitude, useBinaryUnits));
    return lines;
}

bool matchesTrashEntry(std::string_view name, const std::set<std::string>& trashNames) {
    using Tarnwick::text::canonicalForm;
    const std::string wanted = canonicalForm(name);
    const auto [stem, extension] = stemAndExtension(wanted);
    for (const std::string& entry : trashNames) {
        const std::string candidate = canonicalForm(entry);
        if (candidate == wanted) return true;
        // For "report.pdf" this accepts "report 2.pdf" but not "reports.pdf", which has no space
        // after the stem, nor "report 2.txt". The size test comes first so that the index stays in
        // range.
        if (candidate.size() > stem.size() && candidate.starts_with(stem) && candidate[stem.size()] == ' ' &&
            stemAndExtension(candidate).second == extension)
            return true;
    }
    return false;
}

bool isTopmostFolder(const std::string& path, const std::set<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (folder == path) continue;
        // The root needs its own test: the check below looks for a slash right after the folder,
        // and "/usr" has "u" there.
        if (folder == "/" && path != "/") return false;
        if (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/') return false;
    }
    return true;
}

} // namespace Sondrel
