/*
 * Builds insight cards and cloud strips from hand-made models and checks the widgets that come
 * out: texts found by object name, click callbacks, and layout at given sizes. The helpers set as
 * little as possible, so a case adds just the fields it is about. Clicks are counted through
 * callbacks that capture local variables, which have to outlive the widget. The expected texts
 * depend on the default locale that initTestCase sets first.
 */
#include "Sondrel/insights/InsightCardTest.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/insights/view/CloudStrip.h"
#include "Sondrel/insights/view/InsightCard.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/scanning/view/FlowLayout.h"

using namespace Sondrel;

namespace {

// Leaves total, valueText, action, badge and chips unset for the caller to fill.
InsightCardModel cardOf(InsightKind kind) {
    InsightCardModel card;
    card.id = kind;
    card.subtitle = {"Files with the same content", {}};
    return card;
}

// Relies on the card naming its label "figure", so that name is part of what these tests fix.
QString figureOf(const InsightCard& card) { return card.findChild<QLabel*>("figure")->text(); }

InsightCard::Format decimal() {
    return [](uint64_t bytes) { return formatByteCount(bytes, false); };
}

// Both numbers of a size pair get the same value, so a case need not care which of the two a text
// is made from.
Tarnwick::CloudSummary summary(std::string name, std::string path, uint64_t total, uint64_t local) {
    Tarnwick::CloudSummary made;
    made.location.displayName = std::move(name);
    made.location.path = std::move(path);
    made.total = {total, total};
    made.onThisMac = {local, local};
    return made;
}

} // namespace

void InsightCardTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void InsightCardTest::theFigureShowsWhatIsKnown() {
    struct Case {
        std::optional<uint64_t> total;
        std::optional<QString> valueText;
        QString figure;
    };
    // The value text wins over the total, and with neither the figure is an ellipsis:
    // 4,000,000,000 together with "Not checked" shows "Not checked".
    const std::vector<Case> cases{
        {4'000'000'000, std::nullopt, formatByteCount(4'000'000'000, false)},
        {4'000'000'000, QString("Not checked"), "Not checked"},
        {std::nullopt, std::nullopt, "…"},
    };
    for (const Case& test : cases) {
        InsightCardModel model = cardOf(InsightKind::duplicates);
        model.total = test.total;
        model.valueText = test.valueText;
        const InsightCard card(model, decimal(), {});
        QCOMPARE(figureOf(card), test.figure);
        QCOMPARE(card.objectName(), QString("card-duplicates"));
    }
}

void InsightCardTest::theActionButtonNeedsTextAndAction() {
    struct Case {
        bool text;
        bool action;
    };
    for (const Case test : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        InsightCardModel model = cardOf(InsightKind::duplicates);
        if (test.text) model.action = QString("Check for Duplicates");
        int opened = 0;
        int acted = 0;
        // Stays an empty function when the case has no action, which the card has to treat as
        // nothing to run.
        std::function<void()> onAction;
        if (test.action) onAction = [&] { ++acted; };
        InsightCard card(model, decimal(), [&] { ++opened; }, onAction);
        const bool shown = test.text && test.action;
        QCOMPARE(card.actionButton() != nullptr, shown);
        QCOMPARE(card.findChild<QPushButton*>("card-duplicates-action") != nullptr, shown);
        // Height of the same card without a button; the button has to add at least 26 to it
        // instead of being squeezed into the old height.
        const int withoutRoom = InsightCard(cardOf(InsightKind::duplicates), decimal(), {}).layout()->sizeHint().height();
        if (shown) {
            QVERIFY(card.layout()->sizeHint().height() >= withoutRoom + 26);
            card.resize(300, card.sizeHint().height());
            card.actionButton()->click();
            QCOMPARE(acted, 1);
            QCOMPARE(opened, 0);
        }
        // opened was still 0 after the button's click, so reaching 1 here shows that the two
        // clicks run separate callbacks.
        card.click();
        QCOMPARE(opened, 1);
    }
}

void InsightCardTest::narrowCardsPutTheBadgeUnderTheTitle() {
    InsightCardModel model = cardOf(InsightKind::developerClutter);
    model.badge = Tarnwick::ClutterLabel::safeToRebuild;
    model.chips = {"Caches · 2 GB", "Builds · 1 GB"};
    // Inside a page, as on the Overview: a window would keep itself as wide as its layout's minimum.
    QWidget page;
    page.setAttribute(Qt::WA_DontShowOnScreen);
    // The page owns the card through the parent argument and deletes it at the end of the test.
    auto& card = *new InsightCard(model, decimal(), {}, {}, &page);
    page.resize(500, 300);
    page.show();
    card.resize(400, 200);
    QVERIFY(!card.badgeBelowTitle());
    card.resize(150, 200);
    QVERIFY(card.badgeBelowTitle());
    // Growing again has to bring the badge back beside the title, so the choice follows the
    // present width and is not kept from the narrow one.
    card.resize(400, 200);
    QVERIFY(!card.badgeBelowTitle());
    QVERIFY(card.minimumSizeHint().width() >= 210);
    QVERIFY(card.minimumSizeHint().height() >= 128);
}

void InsightCardTest::chipsShowNamesAsPlainText() {
    // Group names come from file names and rule names from an editable file: a line break or a
    // terminal escape must show as its escape, never break or colour the chip.
    InsightCardModel model = cardOf(InsightKind::duplicates);
    model.chips = {"a\nb 1 GB", "\x1B[31mred 2 GB", "Videos 6.1 GB"};
    InsightCard card(model, decimal(), {});
    QStringList shown;
    // Chips are recognised by an accessible name ending in GB, so a chip text in this test has to
    // end that way to be counted.
    for (QWidget* child : card.findChildren<QWidget*>()) {
        if (child->accessibleName().endsWith("GB"))
            shown.append(child->accessibleName());
    }
    QCOMPARE(shown, (QStringList{"a\\nb 1 GB", "\\x1B[31mred 2 GB", "Videos 6.1 GB"}));
}

void InsightCardTest::stripEntriesOpenTheirScreens() {
    struct Case {
        std::vector<Tarnwick::CloudSummary> cloud;
        bool photos;
        QStringList names;
    };
    // Cloud locations come first and Photos last; an entry's object name carries the location's
    // path or "photos".
    const std::vector<Case> cases{
        {{}, true, {"cloudStrip-photos"}},
        {{summary("Dropbox", "/home/u/Dropbox", 10'000'000'000, 2'000'000'000)}, false, {"cloudStrip-/home/u/Dropbox"}},
        {{summary("Dropbox", "/home/u/Dropbox", 1, 1)}, true, {"cloudStrip-/home/u/Dropbox", "cloudStrip-photos"}},
    };
    for (const Case& test : cases) {
        std::vector<Destination> opened;
        std::optional<PhotosEstimate> photos;
        if (test.photos) photos = PhotosEstimate{3'000'000'000, "About 1,200 photos"};
        CloudStrip strip(test.cloud, photos, decimal(), [&](Destination destination) { opened.push_back(destination); });
        QStringList names;
        for (QAbstractButton* entry : strip.entries()) {
            names << entry->objectName();
            // Clicks follow the order of entries(), which lets the front and back of opened be
            // matched to cloud and Photos below.
            entry->click();
        }
        QCOMPARE(names, test.names);
        QCOMPARE(opened.size(), size_t(names.size()));
        if (test.photos) QCOMPARE(opened.back().kind(), Destination::Case::photos);
        if (!test.cloud.empty()) QCOMPARE(opened.front().kind(), Destination::Case::cloud);
    }
    // The expected sizes come from the same formatter the strip is given, so these checks fix the
    // wording and the order of the parts, in decimal and binary units.
    for (const bool binary : {false, true}) {
        const CloudStrip::Format format = [binary](uint64_t bytes) { return formatByteCount(bytes, binary); };
        const auto location = summary("Dropbox", "/d", 10'000'000'000, 2'000'000'000);
        QCOMPARE(CloudStrip::locationTitle(location, format), "Dropbox · " + formatByteCount(10'000'000'000, binary));
        QCOMPARE(CloudStrip::locationDetail(location, format), formatByteCount(2'000'000'000, binary) + " on this computer");
        QCOMPARE(CloudStrip::photosTitle(PhotosEstimate{5'000'000'000, ""}, format),
                 "Photos library · ≈" + formatByteCount(5'000'000'000, binary));
    }
}

void InsightCardTest::stripEntriesWrapOntoLines() {
    // Eight long names are too wide for one line of 700, which forces the wrapping that is
    // measured below.
    std::vector<Tarnwick::CloudSummary> many;
    for (int index = 0; index < 8; ++index)
        many.push_back(summary("Provider number " + std::to_string(index), "/p" + std::to_string(index), 1'000'000, 0));
    CloudStrip strip(many, PhotosEstimate{1, "x"}, decimal(), {});
    // A widget without height-for-width answers -1, and the fixed 400 is used then.
    strip.resize(700, strip.heightForWidth(700) > 0 ? strip.heightForWidth(700) : 400);
    strip.show();
    QCoreApplication::processEvents();
    // Holds one top per line: an entry adds its top if it differs from the last one, which works
    // as long as entries() goes line by line.
    std::vector<int> tops;
    for (QAbstractButton* entry : strip.entries())
        if (tops.empty() || tops.back() != entry->geometry().top()) tops.push_back(entry->geometry().top());
    QVERIFY(tops.size() > 1);
    const int lineHeight = strip.entries().front()->height();
    QCOMPARE(tops[1] - tops[0], lineHeight + 10);
    // The tile stays at the left, centred on the strip's height.
    QVERIFY(strip.tile()->geometry().left() == 16);
    // One pixel of slack covers the rounding of integer centres.
    QVERIFY(std::abs(strip.tile()->geometry().center().y() - strip.rect().center().y()) <= 1);
}
