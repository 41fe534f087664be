/*
 * Makes the two report pictures, the treemap of the focused folder and the overview page, and
 * encodes them as PNG. For Explore, exploreScene gets the scan's facts, counts cloud-only files
 * under the focus on another executor and checks that the model hasn't moved on; explorePicture
 * then renders an off-screen treemap, and composeExplore puts path and facts beneath it. Text is
 * laid out twice, once on a tiny picture to learn the height and once for the real one. Functions
 * that can't go on answer with nothing.
 */
#include "Sondrel/reports/export/ImageExport.h"

#include <cmath>

#include <QBuffer>
#include <QColorSpace>
#include <QFuture>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/reports/export/ModelReports.h"
#include "Sondrel/reports/export/ReportFactsBlock.h"
#include "Sondrel/reports/export/ReportPage.h"
#include "Sondrel/reports/ReportRedactor.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/views/TreemapState.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

// 72 dots per inch divided by 0.0254 metres per inch is 2834.6, rounded up to 2835.
constexpr int dotsPerMeterAt72Dpi = 2835;
constexpr double stackSpacing = 8;
constexpr double sidePadding = 14;
constexpr double bottomPadding = 12;
constexpr double pathPointSize = 12;

QFont pathFont(const QPaintDevice* device) { return Typography::system(pathPointSize, QFont::DemiBold, device); }

// The path wraps at any character: a long name has no spaces to break at, and nothing may be cut.
std::unique_ptr<QTextLayout> pathLayout(const QString& path, double width, QPaintDevice* device) {
    auto layout = std::make_unique<QTextLayout>(path, pathFont(device), device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    // Lines can be created only between beginLayout() and endLayout(). Each needs its width first,
    // because that decides how much text it takes and so how high it is; its height then places
    // the next line.
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

// Matches the space the path takes when drawn, because pathLayout stacks its lines without gaps.
double heightOf(const QTextLayout& layout) {
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) height += layout.lineAt(i).height();
    return height;
}

// Declared ahead because the two functions call each other: a count ends in finishScene, which
// starts a new count when the focus has moved.
void countUnderFocus(AppModel& model, ReportFacts facts, ImageExport::SceneDone done);

// Reads the Explore model after a count: the same tree and folder give the scene; a moved focus is
// counted again; a new tree needs the whole scan's facts again.
void finishScene(AppModel& model, ReportFacts facts, const std::shared_ptr<const Tarnwick::ScanTree>& counted,
                 int32_t node, std::optional<ReportFacts::CloudOnlyCount> count, ImageExport::SceneDone done) {
    const ExploreViewModel* explore = model.activeExploreModel();
    const auto scan = model.activeScan();
    if (explore == nullptr || !explore->tree() || !scan || !count) {
        done(std::nullopt);
        return;
    }
    // Tested before the focus, because a node number has meaning only within its own tree: the
    // same number in a new tree may be another folder.
    if (explore->tree()->generation() != counted->generation()) {
        ImageExport::exploreScene(model, std::move(done));
        return;
    }
    if (explore->focusNodeID() != node) {
        countUnderFocus(model, facts, std::move(done));
        return;
    }
    // The facts came with the whole scan's cloud-only figures; the focused folder's replace them,
    // while date, completeness and unreadable count still describe the scan.
    facts.cloudOnlyItems = count->items;
    facts.cloudOnlyBytes = count->bytes;
    done(ImageExport::ExploreScene{explore->tree(), node, explore->colorMode(), model.settings().useBinaryUnits,
                                   scan->scannedAt, facts});
}

// Remembers tree and node at the start, so finishScene can tell whether the answer still fits. The
// shared pointer keeps the tree alive for the count even if the model drops it meanwhile.
void countUnderFocus(AppModel& model, ReportFacts facts, ImageExport::SceneDone done) {
    const ExploreViewModel* explore = model.activeExploreModel();
    if (explore == nullptr || !explore->tree()) {
        done(std::nullopt);
        return;
    }
    std::shared_ptr<const Tarnwick::ScanTree> tree = explore->tree();
    const int32_t node = explore->focusNodeID();
    runThenApply(
        model.userInitiatedExecutor(), model.guiExecutor(), &model,
        [tree, node] { return ReportFacts::countCloudOnly(*tree, node); },
        [&model, facts, tree, node, done = std::move(done)](std::optional<ReportFacts::CloudOnlyCount> count) mutable {
            finishScene(model, facts, tree, node, count, std::move(done));
        });
}

} // namespace

void ImageExport::exploreScene(AppModel& model, SceneDone done) {
    reportFacts(model, [guard = QPointer<AppModel>(&model), done = std::move(done)](std::optional<ReportFacts> facts) mutable {
        if (!guard || !facts) {
            done(std::nullopt);
            return;
        }
        countUnderFocus(*guard, *facts, std::move(done));
    });
}

void ImageExport::explorePicture(ExploreScene scene, Executor& layoutExecutor, Executor& guiExecutor,
                                 QObject* context, PictureDone done) {
    // The scene may be drawn some time after it was read, so the node is checked against the
    // scene's own tree before the view gets it.
    if (!scene.tree || scene.node < 0 || scene.node >= scene.tree->nodeCount()) {
        done(std::nullopt);
        return;
    }
    // Shared, because the layout ends after this function returns: the continuation's copy keeps
    // the view alive until it has been rendered.
    auto view = std::make_shared<TreemapView>(layoutExecutor, guiExecutor);
    view->setPalette(Theme::appearancePalette(false));
    view->resize(mapWidth, mapHeight);
    // Everything that lays the tiles out is set before the tree, so that one layout serves.
    view->setUseBinaryUnits(scene.binary);
    view->setReferenceDate(scene.referenceDate);
    view->setColorMode(scene.colorMode);
    view->setSizeMode(Tarnwick::SizeMode::allocated);
    TreemapState state;
    state.tree = scene.tree;
    state.root = scene.node;
    state.sizeMode = Tarnwick::SizeMode::allocated;
    state.colorMode = scene.colorMode;
    state.useBinaryUnits = scene.binary;
    state.referenceDate = scene.referenceDate;
    view->apply(state, false);
    // The context object makes the continuation run in its thread, as rendering a widget requires,
    // and cancels it if the object is destroyed first.
    view->waitForLayout().then(context, [view, scene = std::move(scene), done = std::move(done)] {
        QImage map = blankPicture(QSizeF(mapWidth, mapHeight));
        {
            // The inner scope ends the painter before the map is read, as an image must not be
            // used while it is still being painted on.
            QPainter painter(&map);
            view->render(&painter);
        }
        const QString path = displayText(scene.tree->fullPath(scene.node));
        done(encodePNG(composeExplore(map, path, scene.facts)));
    });
}

// Stacks map, path and facts. With a path 15 points high, the path starts at mapHeight + 8, the
// facts at mapHeight + 31, and the picture ends 12 points below the facts. The path wraps to any
// number of lines, so the picture's height is known only after measuring.
QImage ImageExport::composeExplore(const QImage& map, const QString& path, const ReportFacts& facts) {
    const double textWidth = mapWidth - 2 * sidePadding;
    QImage measure = blankPicture(QSizeF(1, 1));
    std::unique_ptr<QTextLayout> pathText = pathLayout(path, textWidth, &measure);
    ReportFactsBlock factsBlock(facts);
    const double factsHeight = factsBlock.layout(textWidth, &measure);
    const double pathTop = mapHeight + stackSpacing;
    const double factsTop = pathTop + heightOf(*pathText) + stackSpacing;
    QImage picture = blankPicture(QSizeF(mapWidth, factsTop + factsHeight + bottomPadding));
    // The layouts were measured for one device; drawing needs the picture's own.
    pathText = pathLayout(path, textWidth, &picture);
    factsBlock.layout(textWidth, &picture);
    const Theme theme = ReportPage::reportTheme();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawImage(QRectF(0, 0, mapWidth, mapHeight), map);
    painter.setPen(theme.label());
    pathText->draw(&painter, QPointF(sidePadding, pathTop));
    factsBlock.paint(painter, QPointF(sidePadding, factsTop), theme);
    return picture;
}

ReportPage ImageExport::overviewPage(const OverviewViewModel& overview, const ReportFacts& facts) {
    return ReportPage(ReportPage::Overview::of(overview), facts, {}, false, freshReportRedactor(), appBundleName(),
                      Tarnwick::UserHome::path());
}

// The first layout gives the height the picture must have; the second fits the page to the picture
// it is painted on.
QImage ImageExport::overviewPicture(ReportPage& page) {
    QImage measure = blankPicture(QSizeF(1, 1));
    const double height = page.layout(overviewWidth, &measure);
    QImage picture = blankPicture(QSizeF(overviewWidth, height));
    page.layout(overviewWidth, &picture);
    QPainter painter(&picture);
    page.paint(painter);
    return picture;
}

// Takes a size in points and rounds the pixels up, so a fraction isn't cut off: at a scale of 2, a
// width of 100.3 gives 201 pixels. The fill is needed because a new QImage holds undefined pixels.
QImage ImageExport::blankPicture(QSizeF points) {
    QImage picture(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied);
    // An image that couldn't be allocated is handed back null, which encodePNG turns into nothing.
    if (picture.isNull()) return picture;
    picture.setDevicePixelRatio(scale);
    picture.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    picture.setDotsPerMeterY(dotsPerMeterAt72Dpi);
    picture.setColorSpace(QColorSpace::SRgb);
    picture.fill(Qt::white);
    return picture;
}

std::optional<QByteArray> ImageExport::encodePNG(const QImage& picture) {
    if (picture.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture) || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

} // namespace Sondrel
