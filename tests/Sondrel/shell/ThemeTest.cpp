#include "Sondrel/shell/ThemeTest.h"

#include <set>
#include <string>

#include <QGuiApplication>
#include <QtTest>

#include "Sondrel/shell/Theme.h"

using Sondrel::Theme;

void ThemeTest::appearanceFollowsThePalettesWindowColour() {
    QVERIFY(!Theme(QPalette(Qt::white)).dark());
    QVERIFY(!Theme(QPalette(QColor(0xEF, 0xEF, 0xEF))).dark());
    QVERIFY(Theme(QPalette(QColor(0x2B, 0x2B, 0x2B))).dark());
    QVERIFY(Theme(QPalette(Qt::black)).dark());

    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    const Theme forcedDark = Theme::current();
    QGuiApplication::setPalette(before);
    QVERIFY(forcedDark.dark());
    QCOMPARE(forcedDark.card(), QColor::fromRgba(forcedDark.dark() ? 0xFF262628 : 0xFFFFFFFF));
}

void ThemeTest::everyNamedColourHasALightAndADarkValue() {
    const Theme light{QPalette(Qt::white)};
    const Theme dark{QPalette(Qt::black)};
    const std::set<std::string> required{"sidebar", "secondary", "field", "card", "rowHover", "tagSafe", "tagReview",
                                         "tagCloud", "categoryDeveloper", "categoryApps", "categoryVideoAudio",
                                         "categoryPhotosImages", "categoryDocuments", "categoryInstallersArchives",
                                         "categoryOther", "categorySystem", "tileText", "tileHeader", "tileCloud",
                                         "tileLocal", "tileUnknown", "age0", "age1", "age2", "age3", "age4"};
    std::set<std::string> names;
    for (const Theme::NamedColor& entry : Theme::table()) {
        names.insert(std::string(entry.name));
        QVERIFY(light.named(entry.name).isValid() && dark.named(entry.name).isValid());
        QVERIFY2(entry.light != entry.dark, entry.name.data());
        QCOMPARE(light.named(entry.name).alpha(), 255);
    }
    QCOMPARE(names, required);
    QCOMPARE(light.tagCloud(), light.named("tagCloud"));
    QVERIFY(!light.named("categoryUnknown").isValid());
}

void ThemeTest::systemColoursComeFromThePalette() {
    QPalette palette(QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    const Theme theme(palette);
    QCOMPARE(theme.windowBackground(), palette.color(QPalette::Window));
    QCOMPARE(theme.label(), QColor(0xEE, 0xEE, 0xEE));
    QCOMPARE(theme.separator().rgb(), QColor(0xEE, 0xEE, 0xEE).rgb());
    QVERIFY(theme.separator().alpha() < 64);
}
