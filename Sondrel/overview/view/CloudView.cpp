/*
 * Lays out the screen of one cloud location as a single column, all of it in the constructor; the
 * summary is read there and not kept. With a summary the column holds a grid of facts, a note when
 * folders could not be listed, and a button that passes the location's path to the open callback.
 * Without one it holds a sentence saying that the scan does not include the location. The help
 * text ends the column in both cases.
 */
#include "Sondrel/overview/view/CloudView.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/overview/CloudScreenModel.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// The greatest width of a wrapped paragraph, in pixels, so that lines stay readable in a wide
// window.
constexpr int textWidth = 560;

QLabel* paragraph(const QString& text, PickColour colour, const QFont& font, QWidget* parent) {
    auto* made = makePlainLabel(text, font, std::move(colour), parent);
    made->setWordWrap(true);
    made->setMaximumWidth(textWidth);
    return made;
}

QFont sized(double points) { return Typography::system(points); }

} // namespace

CloudView::CloudView(Tarnwick::CloudLocation location, std::optional<Tarnwick::CloudSummary> summary, bool binary,
                     std::function<void(const Destination&)> open, PlatformWording wording, QWidget* parent)
    : QWidget(parent), location_(std::move(location)), open_(std::move(open)), help_(CloudScreenModel::helpText(wording)) {
    setObjectName("screen-cloud");
    // title() reads location_, which is already set; the constructor's own location argument has
    // been moved from and must not be used in this body.
    setAccessibleName(title());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    if (summary) {
        auto* facts = new QWidget(this);
        facts->setObjectName("cloudFacts");
        auto* grid = new QGridLayout(facts);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(8);
        int row = 0;
        for (const CloudScreenModel::Fact& fact : CloudScreenModel{*summary, binary}.facts(wording)) {
            auto* name = makePlainLabel(fact.label, Typography::body(), themeColour(&Theme::secondary), facts);
            name->setObjectName("cloudFactLabel");
            auto* value = makePlainLabel(fact.value, Typography::figures(), themeColour(&Theme::label), facts);
            value->setObjectName("cloudFactValue");
            grid->addWidget(name, row, 0, Qt::AlignLeft);
            grid->addWidget(value, row, 1, Qt::AlignLeft);
            ++row;
        }
        // The empty third column takes all spare width, which keeps the labels and their values
        // side by side at the left.
        grid->setColumnStretch(2, 1);
        column->addWidget(facts);
        // One such folder is enough for the note; at 0 it is left out.
        if (summary->contentsUnknownFolders >= 1) {
            auto* onlineOnly = paragraph(tr("Some folders are online-only as a whole, so what's inside them couldn't be "
                                            "listed without downloading it. They count at the size the provider "
                                            "reports."),
                                         themeColour(&Theme::secondary), Typography::body(), this);
            onlineOnly->setObjectName("cloudOnlineOnly");
            column->addWidget(onlineOnly);
        }
        auto* explore = new QPushButton(tr("Show in Explore"), this);
        explore->setObjectName("cloudShowInExplore");
        explore->setToolTip(tr("Explore this location, coloured by what's on %1 and what's only in the cloud")
                                .arg(wording.thisComputer));
        // The path comes from the member at the time of the click, and without a callback the
        // click does nothing.
        connect(explore, &QPushButton::clicked, this, [this] {
            if (open_) open_(Destination::explore(location_.path));
        });
        column->addWidget(explore, 0, Qt::AlignLeft);
    } else {
        // Takes the place of the facts, the note and the button, since there are no figures to
        // show and nothing in the scan to explore.
        auto* missing = paragraph(tr("This scan doesn't include this location. Scan the startup disk or your home "
                                     "folder to see it."),
                                  themeColour(&Theme::secondary), Typography::body(), this);
        missing->setObjectName("cloudNotInScan");
        column->addWidget(missing);
    }
    auto* help = paragraph(CloudScreenModel::helpText(wording), themeColour(&Theme::secondary), sized(11), this);
    help->setObjectName("cloudHelp");
    column->addWidget(help);
    // Takes the height left over, so the rows above keep their spacing in a tall window.
    column->addStretch(1);
}

// The accessible name, the screen title and the screen header all use this one form of the name,
// so they cannot differ.
QString CloudView::title() const { return displayText(location_.displayName); }

} // namespace Sondrel
