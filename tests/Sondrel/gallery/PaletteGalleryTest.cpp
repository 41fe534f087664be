/*
 * Draws the main window over the sample model with the command palette open in four states, and
 * checks one sign of the state before saving the picture. paletteStates() puts the state into the
 * model first and then builds the shell and the window over it, so the palette is created from
 * what the model already holds. Two rounds of events let the layout settle before the grab.
 */
#include "Sondrel/gallery/PaletteGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/WindowChrome.h"
#include "Sondrel/shell/WindowOverlays.h"
#include "Tarnwick/search/NameIndex.h"

using namespace Sondrel;

void PaletteGalleryTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void PaletteGalleryTest::paletteStates_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("dark");
    // The word goes into the picture's file name and picks a branch in paletteStates(); "empty"
    // has no branch there, because opening the palette is all it needs.
    for (const char* state : {"empty", "argument", "indexing", "names"}) {
        QTest::newRow(QByteArray(state) + "-light") << QString(state) << false;
        QTest::newRow(QByteArray(state) + "-dark") << QString(state) << true;
    }
}

// The sample model with the palette open: no query; Go to… waiting for its path; a query while the
// names are indexed; a query whose folders and files are found.
void PaletteGalleryTest::paletteStates() {
    QFETCH(QString, state);
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto model = AppModel::makeSample(false, false);
    model->setDestination(Destination::explore());
    model->setIsPaletteOpen(true);
    if (state == "argument") {
        // The lookup is dereferenced directly, so a command with the id goTo must be registered.
        model->setPaletteArgument(*CommandRegistry::shared().command("goTo"));
    } else if (state == "indexing") {
        // With no name index and a query entered, the palette is expected to show its indexing
        // line, which is checked below.
        model->setNameIndex(nullptr);
        model->setPaletteQuery(QStringLiteral("rec"));
    } else if (state == "names") {
        // Kept in a local so that the matches and the generation stored in the model come from the
        // same index.
        const auto index = model->activeNameIndex();
        QVERIFY(index != nullptr);
        model->setPaletteQuery(QStringLiteral("rec"));
        model->setPaletteNames(index->search("rec", 50));
        model->setPaletteNamesGeneration(index->generation());
    }
    AppModelShell shell(*model, std::nullopt);
    ApplicationWindow window(shell, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    window.show();
    WindowChrome::sizeWithin(&window, {}, std::nullopt);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    CommandPalette* palette = window.overlays().palette();
    QVERIFY(palette != nullptr);
    // An exact count: a change to what the palette lists without a query needs a new number here.
    if (state == "empty") QCOMPARE(palette->rows().size(), size_t(56));
    if (state == "argument") QCOMPARE(palette->field()->placeholderText(), model->paletteArgument()->argument->prompt);
    if (state == "indexing") QVERIFY(palette->indexingLine() != nullptr);
    if (state == "names") QVERIFY(palette->rows().size() > 10);
    const QImage image = window.grab().toImage();
    QVERIFY(image.save(QDir(QStringLiteral(VELORIN_SCREENS_DIR))
                           .filePath("palette-" + state + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")))));
}
