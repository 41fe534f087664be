/*
 * Words the counts of a finished Photos estimate and builds its tables by kind, year and album.
 * Each method works from the held estimate and changes nothing, so they can be called in any
 * order.
 */
#include "Sondrel/overview/PhotosScreenModel.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

// The struct is no QObject and inherits no tr, so the translation context is named here;
// translations are looked up under that exact name.
QString tr(const char* text) { return QCoreApplication::translate("PhotosScreenModel", text); }

QString kindTitle(Ellesmoor::PhotosAssetType type) {
    switch (type) {
    case Ellesmoor::PhotosAssetType::photo: return tr("Photos");
    case Ellesmoor::PhotosAssetType::video: return tr("Videos");
    case Ellesmoor::PhotosAssetType::livePhoto: return tr("Live Photos");
    case Ellesmoor::PhotosAssetType::other: return tr("Other");
    }
    // Reached only by a value outside the enumerators above. Without a default label, compilers
    // can warn when a new type lacks a title.
    return {};
}

QString countWith(const char* one, const char* many, int64_t count) {
    // Only exactly 1 takes the text without a placeholder; 0 reads "0 items", and 1234 reads
    // "1,234 items" in a US English locale.
    if (count == 1)
        return tr(one);
    return tr(many).arg(QLocale().toString(qlonglong(count)));
}

} // namespace

QString PhotosScreenModel::itemCountText() const { return countWith("1 item", "%1 items", estimate.assetCount); }

std::optional<QString> PhotosScreenModel::unknownSizeText() const {
    if (estimate.unknownSizeCount == 0)
        return std::nullopt;
    return countWith("1 item, size unknown", "%1 items, size unknown", estimate.unknownSizeCount);
}

std::vector<PhotosScreenModel::Row> PhotosScreenModel::kindRows() const {
    std::vector<Row> rows;
    for (Ellesmoor::PhotosAssetType type : Ellesmoor::allPhotosAssetTypes) {
        const auto found = estimate.byType.find(type);
        if (found == estimate.byType.end() || found->second == 0)
            continue;
        rows.push_back({kindTitle(type), QStringLiteral("≈ ") + formatByteCount(found->second, binary)});
    }
    return rows;
}

std::vector<PhotosScreenModel::Row> PhotosScreenModel::yearRows() const {
    std::vector<std::pair<int64_t, uint64_t>> years(estimate.byYear.begin(), estimate.byYear.end());
    std::sort(years.begin(), years.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Row> rows;
    rows.reserve(years.size());
    for (const auto& [year, bytes] : years)
        rows.push_back({QString::number(year), QStringLiteral("≈ ") + formatByteCount(bytes, binary)});
    return rows;
}

std::vector<PhotosScreenModel::Row> PhotosScreenModel::albumRows() const {
    std::vector<Row> rows;
    // Takes the first ten as they stand. Nothing is sorted here, so the estimate must already list
    // its albums largest first.
    const size_t count = std::min<size_t>(estimate.albums.size(), 10);
    for (size_t i = 0; i < count; ++i) {
        const Ellesmoor::AlbumTotal& album = estimate.albums[i];
        const QString title = album.title.empty() ? tr("Untitled album") : displayText(album.title);
        rows.push_back({title, QStringLiteral("≈ ") + formatByteCount(album.bytes, binary)});
    }
    return rows;
}

} // namespace Sondrel
