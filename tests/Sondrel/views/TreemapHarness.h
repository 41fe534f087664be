#pragma once

#include <QResizeEvent>
#include <QCoreApplication>

#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/views/view/TreemapView.h"

// A treemap whose layouts run only when the test says so: the layout job first, then its return to
// the GUI thread. The view is not shown, so it draws at device pixel ratio 2 like the export.
struct TreemapHarness {
    Sondrel::ManualExecutor layouts;
    Sondrel::ManualExecutor gui;
    Sondrel::TreemapView view{layouts, gui};
    int tileCalls = 0;
    std::unordered_set<int32_t> lastTileIDs;

    explicit TreemapHarness(QSize size = {400, 300}) {
        view.onTiles = [this](const std::unordered_set<int32_t>& ids) {
            ++tileCalls;
            lastTileIDs = ids;
        };
        resize(size);
        tileCalls = 0; // the empty view applied its empty tile list
    }

    // An unshown widget gets its resize event only when shown; the test delivers it now.
    void resize(QSize size) {
        const QSize old = view.size();
        view.resize(size);
        QResizeEvent event(size, old);
        QCoreApplication::sendEvent(&view, &event);
    }

    // Runs the oldest layout job, then everything it sent back.
    void finishOldest() {
        layouts.runNext();
        gui.runAll();
    }
    void finishAll() {
        while (layouts.count() > 0) finishOldest();
        gui.runAll();
    }
};
