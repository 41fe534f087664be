/*
 * Draws the sample tree to PNG files, in light and dark and with or without a hovered tile, for
 * people to look at. Both slots go through renderSample, which sets up an unshown view with real
 * executors, waits for its layout and renders it into an image. The checks cover that there are
 * tiles, that the tooltip is up and that the file was saved, not how the picture looks.
 */
#include "Sondrel/views/TreemapGalleryTest.h"

#include <QDir>
#include <QtTest>

#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/views/view/TreemapTooltip.h"
#include "Sondrel/views/view/TreemapView.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace {

// build/bin/<test> writes to build/screens.
QString screensFolder() {
    // The path starts from the program's folder, so the result does not depend on the working
    // directory. It needs the application object to exist.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screens"));
    QDir().mkpath(folder);
    return folder;
}

// QPalette derives the other roles from the one colour it is given; the text colour is then set by
// hand.
QPalette darkPalette() {
    QPalette palette(QColor(0x1E, 0x1E, 0x20));
    palette.setColor(QPalette::WindowText, QColor(0xEC, 0xEC, 0xEE));
    return palette;
}

// The sample home folder as the report export draws it: no window, 1200 x 760, twice the pixels; with
// `pointer`, the pointer rests on an inner tile, which is also the selection.
void renderSample(bool dark, bool pointer, const QString& name) {
    // Both executors are declared before the view, so they are destroyed after it.
    Sondrel::ThreadPoolExecutor pool(Sondrel::ThreadPoolExecutor::Priority::userInitiated);
    Sondrel::GuiExecutor gui;
    Sondrel::TreemapView view(pool, gui);
    view.setPalette(dark ? darkPalette() : QPalette(QColor(0xF4, 0xF4, 0xF6)));
    view.setGeometry(0, 0, 1200, 760);
    // The sample's own date instead of today keeps the pictures the same from day to day.
    view.setReferenceDate(Tarnwick::SampleTrees::sampleDate());
    view.setSizeMode(Tarnwick::SizeMode::allocated);
    view.setTree(Tarnwick::SampleTrees::sampleResult().tree);
    view.zoomTo(0, false);
    QFuture<void> done = view.waitForLayout();
    // QTRY_VERIFY keeps the event loop running while it waits, so results sent to the GUI thread
    // can arrive.
    QTRY_VERIFY(done.isFinished());
    QVERIFY(view.tiles().size() > 10);
    if (pointer) {
        const auto inner = std::find_if(view.tiles().begin(), view.tiles().end(), [](const auto& tile) {
            return tile.depth == 1 && tile.rect.x > 500 && tile.rect.width > 60;
        });
        QVERIFY(inner != view.tiles().end());
        // The centre of the tile: x 520 and width 80 give 560.
        const QPointF at(inner->rect.x + inner->rect.width / 2, inner->rect.y + inner->rect.height / 2);
        view.hover(at);
        view.setHighlighted(inner->id);
        // The view is never shown, so isVisible would be false; isVisibleTo asks whether the
        // tooltip would show along with its view.
        QVERIFY(view.tooltip() != nullptr && view.tooltip()->isVisibleTo(&view));
    }

    QImage image(2400, 1520, QImage::Format_ARGB32_Premultiplied);
    // Must come before render: the painter then works in the view's 1200 x 760 units and fills all
    // 2400 x 1520 pixels.
    image.setDevicePixelRatio(2);
    view.render(&image);
    const QString path = screensFolder() + "/" + name + (dark ? "-dark.png" : "-light.png");
    QVERIFY2(image.save(path), qPrintable(path));
}

} // namespace

void TreemapGalleryTest::hoveredSampleTreemapInLightAndDark() {
    // A failed check leaves renderSample alone, so the loop still goes on to the dark picture.
    for (const bool dark : {false, true}) renderSample(dark, true, "treemap-hover");
}

void TreemapGalleryTest::sampleTreemapInLightAndDark() {
    for (const bool dark : {false, true}) renderSample(dark, false, "treemap");
}
