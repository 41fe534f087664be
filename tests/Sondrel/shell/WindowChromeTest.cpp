#include "Sondrel/shell/WindowChromeTest.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QSplitter>
#include <QtTest>

#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/shell/WindowChrome.h"

using namespace Sondrel;
using Widths = WindowChrome::SampleWidths;

Q_DECLARE_METATYPE(std::optional<QRect>)

void WindowChromeTest::sampleSizes_data() {
    QTest::addColumn<QRect>("current");
    QTest::addColumn<std::optional<QRect>>("available");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("sidebar");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("sidebarWidth");
    const QRect wide(0, 0, 2560, 1415);
    QTest::newRow("defaults") << QRect(40, 30, 900, 600) << std::optional(wide) << 0.0 << 0.0
                              << QRect(40, 30, 1200, 760) << 250;
    QTest::newRow("1440 and 300") << QRect(40, 30, 900, 600) << std::optional(wide) << 1440.0 << 300.0
                                  << QRect(40, 30, 1440, 760) << 300;
    QTest::newRow("a 1280-wide screen") << QRect(200, 30, 900, 600) << std::optional(QRect(0, 25, 1280, 775))
                                        << 1440.0 << 0.0 << QRect(0, 30, 1280, 760) << 250;
    QTest::newRow("a short screen") << QRect(0, 0, 900, 600) << std::optional(QRect(0, 0, 1280, 700)) << 0.0 << 0.0
                                    << QRect(0, 0, 1200, 700) << 250;
    QTest::newRow("negative widths") << QRect(0, 0, 900, 600) << std::optional(wide) << -5.0 << -1.0
                                     << QRect(0, 0, 1200, 760) << 250;
    QTest::newRow("partly off screen") << QRect(-300, 1000, 900, 600) << std::optional(wide) << 0.0 << 0.0
                                       << QRect(0, 1415 - 760, 1200, 760) << 250;
    QTest::newRow("no screen") << QRect(-300, 5, 900, 600) << std::optional<QRect>() << 1e9 << 0.0
                               << QRect(-300, 5, 100000, 760) << 250;
}

void WindowChromeTest::sampleSizes() {
    QFETCH(QRect, current);
    QFETCH(std::optional<QRect>, available);
    QFETCH(double, width);
    QFETCH(double, sidebar);
    QFETCH(QRect, frame);
    QFETCH(int, sidebarWidth);
    const WindowChrome::Geometry geometry = WindowChrome::geometry(current, available, {width, sidebar});
    QCOMPARE(geometry.frame, frame);
    QCOMPARE(geometry.sidebarWidth, sidebarWidth);
    if (available) QVERIFY(available->contains(geometry.frame));
}

void WindowChromeTest::widthsComeFromArgumentsThenDefaults() {
    MemoryDefaultsStore defaults;
    defaults.setValue(QStringLiteral("SondrelWindowWidth"), 1440.0);
    defaults.setValue(QStringLiteral("SondrelSidebarWidth"), QStringLiteral("wide"));
    const std::vector<std::string> none{"velorin"};
    Widths widths = WindowChrome::readSampleWidths(none, &defaults);
    QCOMPARE(widths.window, 1440.0);
    QCOMPARE(widths.sidebar, 0.0);

    const std::vector<std::string> arguments{"velorin", "-SondrelSidebarWidth", "300", "-SondrelWindowWidth", "12px"};
    widths = WindowChrome::readSampleWidths(arguments, &defaults);
    QCOMPARE(widths.window, 0.0);
    QCOMPARE(widths.sidebar, 300.0);
    QCOMPARE(WindowChrome::readSampleWidths(none, nullptr).window, 0.0);
}

void WindowChromeTest::aSampleWindowIsSizedAfterItIsShown() {
    for (const bool sampleData : {false, true}) {
        QMainWindow window;
        window.setAttribute(Qt::WA_DontShowOnScreen);
        auto* splitter = new QSplitter(Qt::Horizontal);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        window.setCentralWidget(splitter);
        window.resize(900, 600);
        WindowChrome::applyWhenShown(&window, sampleData, {1000, 280});
        QElapsedTimer sinceShown;
        sinceShown.start();
        window.show();
        QCOMPARE(window.width(), 900);
        if (!sampleData) {
            QTest::qWait(600);
            QCOMPARE(window.width(), 900);
            continue;
        }
        QTRY_COMPARE_WITH_TIMEOUT(window.width(), std::min(1000, window.screen()->availableGeometry().width()), 10'000);
        QCOMPARE(splitter->sizes().front(), 280);
        // However late the new size is seen, it never came before the delay.
        QVERIFY(sinceShown.elapsed() >= WindowChrome::sampleSizingDelay.count());
    }
}
