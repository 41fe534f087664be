/*
 * Draws a rounded card holding a cloud tile and a wrapping row of clickable entries. The
 * constructor turns the figures into texts through the caller's format function and builds the
 * entries once; nothing here updates them later, so new figures need a new strip. A click hands
 * the entry's destination to the open callback. The card's colours are read from the palette at
 * each painting, so they follow a change of theme.
 */
#include "Sondrel/insights/view/CloudStrip.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/SymbolTile.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/scanning/view/FlowLayout.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr int cornerRadius = 14;
constexpr int tileSize = 40;
constexpr double tileOpacity = 0.45;
constexpr int longestTitle = 360;

// A button without chrome: a title over a detail line; the whole of it takes the click.
class StripEntry final : public QAbstractButton {
public:
    StripEntry(const QString& title, const QString& detail, QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        // The button never paints this text, as paintEvent draws nothing; the labels show it
        // instead.
        setText(title);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        auto* heading = new QLabel(this);
        heading->setTextFormat(Qt::PlainText);
        const QFont titleFont = Typography::sized(Typography::heading(), 15, logicalDpiY());
        heading->setFont(titleFont);
        // Titles wider than 360 pixels lose their middle, so their start and the size at their end
        // stay visible; the tooltip has them whole.
        heading->setText(QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, longestTitle));
        heading->setToolTip(plainTipText(title));
        // Both labels let the mouse through, so a click on either reaches the button beneath.
        heading->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(heading);
        QLabel* below = makeSecondaryLabel(detail, this);
        below->setFont(Typography::sized(Typography::body(), 11, logicalDpiY()));
        below->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(below);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    // Pure virtual in QAbstractButton, so it has to be defined; the child labels paint themselves.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

QString CloudStrip::locationTitle(const Tarnwick::CloudSummary& summary, const Format& format) {
    return displayText(summary.location.displayName) + QStringLiteral(" · ") + format(summary.total.logical);
}

// The title gives the location's whole logical size, this line the bytes allocated on this
// computer, so the two figures can differ widely.
QString CloudStrip::locationDetail(const Tarnwick::CloudSummary& summary, const Format& format) {
    return tr("%1 on %2").arg(format(summary.onThisMac.allocated), PlatformWording::linux().thisComputer);
}

QString CloudStrip::photosTitle(const PhotosEstimate& photos, const Format& format) {
    return tr("Photos library · ≈%1").arg(format(photos.total));
}

CloudStrip::CloudStrip(std::vector<Tarnwick::CloudSummary> cloud, std::optional<PhotosEstimate> photos, Format format,
                       std::function<void(Destination)> open, QWidget* parent)
    : QWidget(parent) {
    setObjectName("cloudStrip");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(18);
    const PickColour tint = [](const QPalette& colours) {
        QColor cloud = Theme(colours).tagCloud();
        cloud.setAlphaF(tileOpacity);
        return cloud;
    };
    tile_ = new SymbolTile("icloud", tint, tileSize, this);
    row->addWidget(tile_, 0, Qt::AlignVCenter);

    flow_ = new FlowLayout(26, 10);
    const auto add = [&](const QString& name, const QString& title, const QString& detail, Destination destination) {
        auto* entry = new StripEntry(title, detail, this);
        entry->setObjectName(name);
        // The handler outlives the constructor, so it copies the callback and the destination,
        // while the enclosing lambda may capture by reference because it is used only in here.
        connect(entry, &QAbstractButton::clicked, this, [open, destination] {
            if (open) open(destination);
        });
        flow_->addWidget(entry);
        entries_.append(entry);
    };
    for (const Tarnwick::CloudSummary& summary : cloud)
        add("cloudStrip-" + QString::fromStdString(summary.location.path), locationTitle(summary, format),
            locationDetail(summary, format), Destination::cloud(summary.location));
    if (photos) add("cloudStrip-photos", photosTitle(*photos, format), photos->detail, Destination::photos());
    // The flow layout has no parent until here: adding it to the row hands over its ownership, and
    // the stretch of 1 gives it the width the tile leaves.
    row->addLayout(flow_, 1);
}

void CloudStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme(palette());
    painter.setPen(QPen(theme.separator(), 1));
    painter.setBrush(theme.card());
    // Inset by half a pixel, so that the outline, one pixel wide, falls on whole pixels and is not
    // cut at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

} // namespace Sondrel
