#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/views/ColorMode.h"
#include "Tarnwick/model/ScanTree.h"

class QObject;

namespace Sondrel {

class AppModel;
class Executor;
class OverviewViewModel;
class ReportPage;

// The pictures of "Export Image…" and "Copy Image": the Explore map of one folder with its full path and
// the scan's facts under it, or the Overview's report page without its items. Always drawn off screen in
// the light colours on white at twice the point size, whatever the window shows: premultiplied ARGB in
// sRGB, encoded as PNG. GUI thread; the map's layout alone runs on its executor.
class ImageExport {
public:
    static constexpr qreal scale = 2;
    static constexpr int mapWidth = 1200;
    static constexpr int mapHeight = 760;
    static constexpr double overviewWidth = 720;

    // What the Explore picture shows: one folder of a tree, and facts that belong to that folder.
    struct ExploreScene {
        std::shared_ptr<const Tarnwick::ScanTree> tree;
        int32_t node = 0;
        ColorMode colorMode = ColorMode::type;
        bool binary = false;
        // The scan's date, from which the age colours count back.
        std::chrono::system_clock::time_point referenceDate;
        // The whole scan's facts, with the cloud-only numbers of the folder's contents.
        ReportFacts facts;
    };

    using PictureDone = std::function<void(std::optional<QByteArray>)>;
    using SceneDone = std::function<void(std::optional<ExploreScene>)>;

    // The Explore scene of the model's active scan: the folder in focus (the root when its path is gone)
    // with its cloud-only items counted in the background. The focus may move, or a rescan replace the
    // tree, while that count runs; the folder is then counted again, so the facts always belong to the
    // folder drawn. Nothing when the scan or its Explore model is gone.
    static void exploreScene(AppModel& model, SceneDone done);

    // The Explore picture of `scene`: a treemap made for it and never shown, 1200 × 760 points, drawn when
    // its layout has been applied (a continuation on `context`'s thread; nothing runs when `context` is
    // gone), with the folder's full path and the facts under it. 2400 pixels wide.
    static void explorePicture(ExploreScene scene, Executor& layoutExecutor, Executor& guiExecutor, QObject* context,
                               PictureDone done);
    // The picture under a drawn map: `map` (2400 × 1520 pixels) at the top, then the path, wrapped at any
    // character and never cut, then the facts.
    static QImage composeExplore(const QImage& map, const QString& path, const ReportFacts& facts);

    // The Overview's report page for a picture: no items, and always a fresh redactor, so a folder scan's
    // title is its redacted name while a drive keeps its name.
    static ReportPage overviewPage(const OverviewViewModel& overview, const ReportFacts& facts);
    // The report page laid out 720 points wide and drawn whole: 1440 pixels wide.
    static QImage overviewPicture(ReportPage& page);

    // A white picture of `points` at scale 2: premultiplied ARGB in sRGB, one pixel per point at scale 1
    // (72 dots per inch), so that fonts in points measure as they draw.
    static QImage blankPicture(QSizeF points);
    // PNG bytes; nothing when the picture could not be encoded.
    static std::optional<QByteArray> encodePNG(const QImage& picture);
};

} // namespace Sondrel
