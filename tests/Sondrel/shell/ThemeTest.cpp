/*
 * Checks the colours, fonts and icons that screens and reports are drawn with. Theme is built from
 * palettes made in the tests and asked for its colours; Typography is checked by the sizes its
 * fonts come out at; icons and check boxes are painted into images whose pixels are then
 * inspected. Two helpers, coverage and difference, turn icons into comparable pixel maps. The
 * application's palette is shared state, so the one test that changes it puts it back.
 */
#include "Sondrel/shell/ThemeTest.h"

#include <set>
#include <string>
#include <vector>

#include <QBuffer>
#include <QCheckBox>
#include <QStyleOption>
#include <QGuiApplication>
#include <QLabel>
#include <QPdfWriter>
#include <QtTest>

#include "Sondrel/explore/view/ExtensionFilterRowDelegate.h"
#include "Sondrel/scanning/view/EmptyStateView.h"

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

using Sondrel::Theme;

// A palette made from one colour derives the others from it, so a single grey decides the result.
// The pairs near the middle put the border somewhere between 0x2B and 0xEF.
void ThemeTest::appearanceFollowsThePalettesWindowColour() {
    QVERIFY(!Theme(QPalette(Qt::white)).dark());
    QVERIFY(!Theme(QPalette(QColor(0xEF, 0xEF, 0xEF))).dark());
    QVERIFY(Theme(QPalette(QColor(0x2B, 0x2B, 0x2B))).dark());
    QVERIFY(Theme(QPalette(Qt::black)).dark());

    const QPalette before = QGuiApplication::palette();
    QGuiApplication::setPalette(QPalette(QColor(0x20, 0x20, 0x20)));
    const Theme forcedDark = Theme::current();
    // Put back before the next check, because a failing QVERIFY returns at once and would leave
    // later tests a dark application. forcedDark keeps the colours it was made with.
    QGuiApplication::setPalette(before);
    QVERIFY(forcedDark.dark());
    QCOMPARE(forcedDark.card(), QColor::fromRgba(forcedDark.dark() ? 0xFF262628 : 0xFFFFFFFF));
}

void ThemeTest::everyNamedColourHasALightAndADarkValue() {
    const Theme light{QPalette(Qt::white)};
    const Theme dark{QPalette(Qt::black)};
    // Compared as a whole with the names in the table, so a colour added or removed there has to
    // be changed here too.
    const std::set<std::string> required{"sidebar", "secondary", "field", "card", "rowHover", "tagSafe", "tagReview",
                                         "tagCloud", "categoryDeveloper", "categoryApps", "categoryVideoAudio",
                                         "categoryPhotosImages", "categoryDocuments", "categoryInstallersArchives",
                                         "categoryOther", "categorySystem", "tileText", "tileHeader", "tileCloud",
                                         "tileLocal", "tileUnknown", "age0", "age1", "age2", "age3", "age4"};
    std::set<std::string> names;
    for (const Theme::NamedColor& entry : Theme::table()) {
        names.insert(std::string(entry.name));
        QVERIFY(light.named(entry.name).isValid() && dark.named(entry.name).isValid());
        // The view's data() is passed as a C string for the message, so table names must end in a
        // null, as string literals do.
        QVERIFY2(entry.light != entry.dark, entry.name.data());
        QCOMPARE(light.named(entry.name).alpha(), 255);
    }
    QCOMPARE(names, required);
    QCOMPARE(light.tagCloud(), light.named("tagCloud"));
    // An unknown name gives an invalid colour, not a stand-by one.
    QVERIFY(!light.named("categoryUnknown").isValid());
}

void ThemeTest::systemColoursComeFromThePalette() {
    QPalette palette(QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    const Theme theme(palette);
    QCOMPARE(theme.windowBackground(), palette.color(QPalette::Window));
    QCOMPARE(theme.label(), QColor(0xEE, 0xEE, 0xEE));
    // rgb() leaves out the alpha: the separator is the label colour made mostly transparent, with
    // an alpha under 64 of 255.
    QCOMPARE(theme.separator().rgb(), QColor(0xEE, 0xEE, 0xEE).rgb());
    QVERIFY(theme.separator().alpha() < 64);
}

void ThemeTest::labelsReadOnEveryCategoryFill() {
    const Theme light(Theme::appearancePalette(false));
    const Theme dark(Theme::appearancePalette(true));
    int categories = 0;
    for (const Theme::NamedColor& entry : Theme::table()) {
        if (!entry.name.starts_with("category")) continue;
        ++categories;
        QVERIFY2(Theme::contrastRatio(light.label(), light.named(entry.name)) >= 4.5, entry.name.data());
        QVERIFY2(Theme::contrastRatio(dark.label(), dark.named(entry.name)) >= 4.5, entry.name.data());
    }
    // Guards the loop itself: if the prefix stopped matching, no colour would be checked and the
    // test would still pass.
    QCOMPARE(categories, 8);
    // The highest possible ratio, (1 + 0.05) / (0 + 0.05) = 21, and the same whichever colour
    // comes first.
    QCOMPARE(Theme::contrastRatio(Qt::black, Qt::white), 21.0);
    QCOMPARE(Theme::contrastRatio(Qt::white, Qt::black), 21.0);
}

void ThemeTest::forcedAppearancesAreLightAndDark() {
    QVERIFY(!Theme(Theme::appearancePalette(false)).dark());
    QVERIFY(Theme(Theme::appearancePalette(true)).dark());
    for (const bool dark : {false, true}) {
        const QPalette palette = Theme::appearancePalette(dark);
        QVERIFY(Theme::contrastRatio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >= 7);
        QVERIFY(Theme::contrastRatio(palette.color(QPalette::HighlightedText), palette.color(QPalette::Highlight)) >= 4.5);
    }
}

void ThemeTest::fontsAreSizedInDeviceIndependentPixels() {
    // Points are pixels times 72 over the dots per inch: 12 * 72 / 96 = 9, while at 72 dots the
    // number stays 12.
    QCOMPARE(Sondrel::Typography::sized(QFont(), 12, 96).pointSizeF(), 9.0);
    QCOMPARE(Sondrel::Typography::sized(QFont(), 12, 72).pointSizeF(), 12.0);
    const QFont body = Sondrel::Typography::body();
    const QFont figures = Sondrel::Typography::figures();
    QCOMPARE(figures.pointSizeF(), body.pointSizeF());
    // Digits of equal width keep columns of numbers aligned and stop a changing figure from
    // shifting.
    QVERIFY(Sondrel::Typography::hasEqualDigits(figures));
    QCOMPARE(Sondrel::Typography::heading().weight(), QFont::DemiBold);
    QCOMPARE(Sondrel::Typography::caption().weight(), QFont::DemiBold);
    QVERIFY(Sondrel::Typography::caption().pointSizeF() < body.pointSizeF());
    QVERIFY(Sondrel::Typography::heading().pointSizeF() > body.pointSizeF());
}

void ThemeTest::screensAndReportsShareOneScale() {
    using Sondrel::Typography;
    // A report at 72 dots per inch: its pixels are true points, and a PDF's text is set without ligatures.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Declared after the buffer it writes to, so it is destroyed first and can still finish its
    // output.
    QPdfWriter pdf(&buffer);
    pdf.setResolution(72);
    QCOMPARE(Typography::system(9.5, QFont::Normal, &pdf).pointSizeF(), 9.5);
    QVERIFY(Typography::body(&pdf).styleStrategy() & QFont::PreferNoShaping);
    QImage picture(8, 8, QImage::Format_ARGB32);
    // 2835 dots per metre is about 72 per inch, the same as the PDF. Only the kind of device
    // differs, so the font strategy must follow the device and not its resolution.
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    QVERIFY(!(Typography::body(&picture).styleStrategy() & QFont::PreferNoShaping));
    QVERIFY(!(Typography::body().styleStrategy() & QFont::PreferNoShaping));

    // On screen a text the design gives 12 points is as large as the body text, and a line set
    // smaller stays smaller than the line above it.
    const Sondrel::EmptyStateView empty(Sondrel::EmptyStateKind::nothingFound(Sondrel::InsightKind::duplicates), {},
                                        nullptr, std::nullopt);
    const QLabel* explanation = empty.findChild<QLabel*>("emptyStateExplanation");
    QVERIFY(explanation != nullptr);
    // QFontInfo reports the font actually used, so the comparison covers what is drawn and not
    // just what was asked for.
    QCOMPARE(QFontInfo(explanation->font()).pixelSize(), QFontInfo(Typography::body()).pixelSize());
    QVERIFY(Sondrel::ExtensionFilterRowDelegate::pathFont().pointSizeF() < Typography::body().pointSizeF());
    QCOMPARE(Typography::system(12).pointSizeF(), Typography::body().pointSizeF());
}

void ThemeTest::everySymbolHasAnIcon() {
    for (std::string_view symbol : Sondrel::Icons::symbols()) {
        QVERIFY2(!Sondrel::Icons::icon(symbol).isNull(), symbol.data());
        // Drawn in red so that the pixel test below proves the requested colour was applied, not
        // merely that something was painted. The limits leave room for softened edges.
        const QImage image = Sondrel::Icons::pixmap(symbol, 16, Qt::red).toImage();
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0 && qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 30;
        QVERIFY2(painted, symbol.data());
    }
    // An unknown symbol falls back to the theme name for a missing image instead of an empty one.
    QCOMPARE(Sondrel::Icons::themeName("no.such.symbol"), std::string_view("image-missing"));
}

namespace {

// Which pixels of the symbol at 32 pixels are painted.
std::vector<bool> coverage(std::string_view symbol) {
    // Only the alpha counts: the symbol is painted on a transparent ground, and the limit of 96
    // drops the faint pixels along its edges. Pixels are listed row by row, so equal indices mean
    // equal places in two pictures.
    const QImage image = Sondrel::Icons::pixmap(symbol, 32, Qt::black).toImage();
    std::vector<bool> painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) painted.push_back(qAlpha(image.pixel(x, y)) > 96);
    return painted;
}

// The share of pixels painted in one picture and not the other.
double difference(const std::vector<bool>& one, const std::vector<bool>& other) {
    // Both lists must have the same length and not be empty, as other is read at the indices of
    // one and the count is divided by the size. coverage draws its pictures at one size.
    int differing = 0;
    for (std::size_t index = 0; index < one.size(); ++index) differing += one[index] != other[index] ? 1 : 0;
    return double(differing) / double(one.size());
}

} // namespace

// The symbols that stand for an hourglass, a cloud struck through, a circle of arrows and a minus in a
// circle are pictures of their own: not three dots, a dash or a gear that another symbol shows too.
void ThemeTest::theDrawnSymbolsLookLikeNoOtherSymbol() {
    const std::vector<std::string_view> drawn{"hourglass", "icloud.slash", "arrow.triangle.2.circlepath",
                                              "minus.circle"};
    for (std::string_view symbol : drawn) {
        const std::vector<bool> mine = coverage(symbol);
        for (std::string_view other : Sondrel::Icons::symbols()) {
            // A symbol differs from itself by 0 and would always fail.
            if (other == symbol) continue;
            const double apart = difference(mine, coverage(other));
            // At 32 by 32 there are 1024 pixels, so more than 8 percent means at least 82 that
            // differ.
            QVERIFY2(apart > 0.08, qPrintable(QStringLiteral("%1 looks like %2 (%3)")
                                                 .arg(QString::fromUtf8(symbol.data(), qsizetype(symbol.size())),
                                                      QString::fromUtf8(other.data(), qsizetype(other.size())))
                                                 .arg(apart)));
        }
        // Menus and buttons get the same picture, in the palette's text colour.
        const QIcon icon = Sondrel::Icons::icon(symbol);
        QVERIFY(!icon.isNull());
        const QImage menu = icon.pixmap(32, 32).toImage();
        const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
        bool inText = false;
        // Only fully opaque pixels are compared, because edge pixels are blended and may not hold
        // the exact text colour.
        for (int y = 0; y < menu.height() && !inText; ++y)
            for (int x = 0; x < menu.width() && !inText; ++x)
                inText = qAlpha(menu.pixel(x, y)) == 255 && QColor(menu.pixel(x, y)).rgb() == text.rgb();
        QVERIFY2(inText, symbol.data());
    }
}

// The frame of an unticked box against the window: in dark at least as plain as in light.
void ThemeTest::checkBoxesReadInDarkAsInLight() {
    // Declared outside the loop and before the boxes: setStyle doesn't take ownership, so the
    // style has to outlive them.
    Sondrel::AppStyle style;
    double light = 0;
    // Light has to come first, because its contrast is the measure for dark in the second round.
    for (const bool dark : {false, true}) {
        const QPalette palette = Theme::appearancePalette(dark);
        QCheckBox box(QStringLiteral("Developer clutter"));
        box.setStyle(&style);
        box.setPalette(palette);
        box.resize(box.sizeHint());
        // grab() paints the widget without putting it on screen.
        const QImage picture = box.grab().toImage();
        QStyleOptionButton option;
        // Copies the box's size, state and palette, so the style reports the indicator where the
        // picture has it.
        option.initFrom(&box);
        const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        // The leftmost column at half height hits the frame and stays clear of the corners.
        const QColor frame = picture.pixelColor(indicator.left(), indicator.center().y());
        const double contrast = Theme::contrastRatio(frame, palette.color(QPalette::Window));
        if (!dark) light = contrast;
        // In the light round the second condition holds by itself. If light measured 1.6, dark
        // would need at least 1.6 * 0.95 = 1.52.
        QVERIFY2(contrast >= 1.4 && contrast >= light * 0.95,
                 qPrintable(QStringLiteral("%1: frame %2 on %3, contrast %4 (light %5)")
                                .arg(dark ? "dark" : "light", frame.name(), palette.color(QPalette::Window).name())
                                .arg(contrast)
                                .arg(light)));
    }
}
