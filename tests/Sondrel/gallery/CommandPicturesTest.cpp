/*
 * Renders the problem report alert and two context menus to image files, once per appearance, and
 * checks a few facts about each on the way. initTestCase sets the style and makes the output
 * folder before any drawing. Each test then applies its row's palette, builds the real widget and
 * passes it to drawWidget, which saves the picture.
 */
#include "Sondrel/gallery/CommandPicturesTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/commands/view/ContextMenuBuilder.h"
#include "Sondrel/commands/ProblemReportAlerts.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/support/samples/SampleTrees.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

namespace {

QString picturePath(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

QImage drawWidget(QWidget& widget, const QString& name, bool dark) {
    // Lets show() lay out and polish the widget without a window appearing on the screen. Resizing
    // and then processing events settles the layout before the grab.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    widget.adjustSize();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    image.save(picturePath(name, dark));
    widget.hide();
    return image;
}

} // namespace

void CommandPicturesTest::initTestCase() {
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new Sondrel::AppStyle);
    QCoreApplication::setApplicationName(QStringLiteral("Sondrel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    // Saving an image does not create missing folders, so the folder has to exist before the first
    // picture.
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void CommandPicturesTest::reportProblemAlert_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void CommandPicturesTest::reportProblemAlert() {
    QFETCH(bool, dark);
    // The palette belongs to the whole application, so each row sets its own before building a
    // widget and does not depend on which row ran earlier.
    QApplication::setPalette(Theme::appearancePalette(dark));
    const auto alert = ProblemReportAlerts::makeFileAlert(PlatformWording::linux());
    QVERIFY(alert->checkBox() != nullptr);
    QVERIFY(!alert->checkBox()->isChecked());
    QVERIFY(alert->informativeText().startsWith(QStringLiteral("Velorin makes a file")));
    const QImage image = drawWidget(*alert, QStringLiteral("reportProblem"), dark);
    QVERIFY(image.width() >= 300);
}

void CommandPicturesTest::contextMenus_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The one-item menu of a sample folder on Explore, and the menu of two insight rows.
void CommandPicturesTest::contextMenus() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    // Declared before the model, which is given pointers to them, so that they are destroyed after
    // it.
    ManualExecutor gui, user, utility;
    AppModel model(std::make_shared<MemoryDefaultsStore>(), AppModel::Executors{&gui, &user, &utility});
    model.itemActions = std::make_shared<ItemActions>(ItemActions::Callbacks{});
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    model.setScans({{sample.root, sample}});
    model.setActiveRoot(sample.root);
    model.setDestination(Destination::explore());
    ExploreViewModel& explore = model.exploreModel(sample);
    const Tarnwick::ScanTree& tree = *sample.tree;
    int32_t folder = 0;
    // Finds the first folder directly under the root. Node 0 is the root, so the search starts at
    // 1, and a folder still at 0 afterwards means none was found, which the check below turns into
    // a failure.
    for (int32_t node = 1; node < tree.nodeCount(); ++node)
        if (tree.flags(node).contains(Tarnwick::NodeFlags::directory) && tree.parent(node) == 0) {
            folder = node;
            break;
        }
    QVERIFY(folder > 0);
    const ContextMenuBuilder builder;
    std::unique_ptr<QMenu> item(builder.exploreContextMenu(folder, tree.generation(), model));
    // Building the menu is expected to make the folder the whole selection, as the menu's commands
    // act on selected items.
    QCOMPARE(explore.selectedNodes(), std::vector<int32_t>{folder});
    QVERIFY(item->actions().size() > 10);
    drawWidget(*item, QStringLiteral("contextMenu-item"), dark);

    InsightRow first, second;
    first.setName("a");
    first.setPath(tree.fullPath(folder));
    second.setName("b");
    // The second row points at the root, so the two rows have different paths.
    second.setPath(tree.fullPath(0));
    std::unique_ptr<QMenu> several(builder.insightContextMenu({first, second}, model));
    QCOMPARE(several->actions().size(), 5);
    drawWidget(*several, QStringLiteral("contextMenu-multi"), dark);
}
