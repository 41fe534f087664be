/*
 * Lays a report out as one tall column of pieces (header, storage bar, headline, optional item
 * rows, facts), cuts that column into page slices and paints them. Layout comes first: it measures
 * with the target device's fonts, shortens texts to fit and stores the piece positions that
 * slicing and painting read. Before it, there are no slices and painting does nothing. Slices
 * refer to pieces by index, so they are valid only for the layout they were made from. A redactor,
 * when given, changes item names and folders, and the title of a folder scan.
 */
#include "Sondrel/reports/export/ReportPage.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/reports/PathParts.h"
#include "Sondrel/shell/kit/StorageBar.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ReportPage", text); }

constexpr double headerLineSpacing = 3;
constexpr double itemLineSpacing = 5;
constexpr double nameToFolder = 1;
constexpr double rowPartSpacing = 10;
constexpr double minimumFlexibleSpace = 8;

// The page is drawn at 72 dots per inch: its sizes are true points.
QFont systemFont(double points, const QPaintDevice* device, bool semibold = false) {
    return Typography::system(points, semibold ? QFont::DemiBold : QFont::Normal, device);
}

// Every font is made for the device it will be measured and drawn on; the default argument lets a
// Layout exist before its device is known, and layout then replaces the whole set.
struct Fonts {
    explicit Fonts(const QPaintDevice* device = nullptr)
        : kicker(systemFont(11, device, true)), title(systemFont(20, device, true)), sizeLine(systemFont(12, device)),
          headline(systemFont(15, device, true)), heading(systemFont(13, device, true)), name(systemFont(12, device)),
          folder(systemFont(9.5, device)), size(Typography::systemFigures(12, QFont::Normal, device)) {}

    QFont kicker;
    QFont title;
    QFont sizeLine;
    QFont headline;
    QFont heading;
    QFont name;
    QFont folder;
    QFont size;
};

enum class PieceKind { header, bar, headline, heading, item, facts };

// Position and height are in column coordinates, counted from the top of the uncut report;
// painting subtracts the slice's top. The item index has meaning only for item pieces.
struct Piece {
    PieceKind kind;
    size_t item = 0;
    double top = 0;
    double height = 0;
};

// Texts already redacted and shortened to the column, so painting a row only has to place them.
struct ItemTexts {
    QString name;
    QString folder;
    QString size;
};

// Takes the top of the line, while drawText wants the baseline, hence the added ascent.
void drawLine(QPainter& painter, const QFont& font, const QColor& color, QPointF top, const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(QPointF(top.x(), top.y() + metrics.ascent()), text);
}

} // namespace

// The result of one layout pass, replaced as a whole by the next one. Painting needs the fonts and
// shortened texts from here to match the heights kept in the pieces.
struct ReportPage::Layout {
    double width = 0;
    double contentHeight = 0;
    Fonts fonts;
    std::vector<Piece> pieces;
    std::vector<ItemTexts> itemTexts;
    QString title;
    QString sizeLine;
    std::unique_ptr<ReportFactsBlock> factsBlock;
    QPaintDevice* device = nullptr;
};

// Copies the values out of the view model, so a page can be made later without reading it again.
ReportPage::Overview ReportPage::Overview::of(const OverviewViewModel& vm) {
    return {vm.driveName, vm.isFolderScan, vm.rootPath, vm.storageSegments, vm.headline, vm.binary, vm.sizeLine()};
}

ReportPage::ReportPage(Overview vm, ReportFacts facts, std::vector<InsightRow> items, bool showsItems,
                       std::optional<Tarnwick::PathRedactor> redactor, QString bundleName, std::string homePath)
    : vm_(std::move(vm)), facts_(facts), items_(std::move(items)), showsItems_(showsItems),
      redactor_(std::move(redactor)), bundleName_(std::move(bundleName)), homePath_(std::move(homePath)) {}

// Defined here because destroying or moving the page needs the complete Layout type.
ReportPage::~ReportPage() = default;
ReportPage::ReportPage(ReportPage&&) noexcept = default;

// Fixed dark text on white, so a report looks the same whatever palette the application uses.
Theme ReportPage::reportTheme() { return Theme(QPalette(QColor(0x1D, 0x1D, 0x1F), QColor(Qt::white))); }

// Only a folder scan's title comes from a path and can give a name away; a drive keeps its name
// even with a redactor.
QString ReportPage::title() const {
    if (redactor_ && vm_.isFolderScan) {
        const std::string redacted = redactor_->redact(vm_.rootPath);
        return displayText(splitPath(redacted).name);
    }
    return displayText(vm_.driveName);
}

// The headline holds one of several alternatives; whatever is neither an amount nor pending reads
// as nothing found.
QString ReportPage::headlineText() const {
    if (const auto* amount = std::get_if<OverviewViewModel::Amount>(&vm_.headline))
        return tr("About %1 you could free").arg(amount->text);
    if (std::holds_alternative<OverviewViewModel::Pending>(vm_.headline))
        return tr("What could be freed was still being worked out");
    return tr("Nothing found to free");
}

// An empty list drops the heading along with the rows, so no heading stands alone.
bool ReportPage::showsItemsSection() const { return showsItems_ && !items_.empty(); }

QString ReportPage::itemName(const InsightRow& item) const {
    if (!redactor_) return displayText(item.name());
    // The whole path is redacted first and the name split off afterwards, the same way as for the
    // folder, so both come from the same redacted path.
    const std::string redacted = redactor_->redact(item.path());
    return displayText(splitPath(redacted).name);
}

QString ReportPage::itemFolder(const InsightRow& item) const {
    if (redactor_) {
        const std::string redacted = redactor_->redact(item.path());
        return displayText(splitPath(redacted).folder);
    }
    // The home folder is abbreviated only here, in the branch without a redactor; redacted folders
    // are shown as the redactor returns them.
    return displayText(Tarnwick::UserHome::abbreviate(splitPath(item.path()).folder, homePath_));
}

double ReportPage::layout(double width, QPaintDevice* device) {
    auto layout = std::make_unique<Layout>();
    layout->width = width;
    layout->device = device;
    layout->fonts = Fonts(device);
    const Fonts& fonts = layout->fonts;
    // A width smaller than both insets gives 0 and not a negative width.
    const double contentWidth = std::max(0.0, width - 2 * inset);
    const QFontMetricsF kicker(fonts.kicker, device), titleMetrics(fonts.title, device),
        sizeLineMetrics(fonts.sizeLine, device), headline(fonts.headline, device), heading(fonts.heading, device),
        name(fonts.name, device), folder(fonts.folder, device), size(fonts.size, device);

    layout->title = titleMetrics.elidedText(title(), Qt::ElideRight, contentWidth);
    layout->sizeLine = sizeLineMetrics.elidedText(vm_.sizeLine, Qt::ElideRight, contentWidth);

    double y = inset;
    // Records a piece at the current position and moves past it. Gaps are added to y outside, so
    // they belong to no piece and vanish when a page is cut there.
    auto add = [&](PieceKind kind, double height, size_t item = 0) {
        layout->pieces.push_back({kind, item, y, height});
        y += height;
    };
    add(PieceKind::header, kicker.height() + headerLineSpacing + titleMetrics.height() + headerLineSpacing +
                               sizeLineMetrics.height());
    y += blockSpacing;
    const bool binary = vm_.binary;
    add(PieceKind::bar, StorageBar::paintedHeight(vm_.storageSegments,
                                                  [binary](uint64_t bytes) { return formatByteCount(bytes, binary); },
                                                  contentWidth, device));
    y += blockSpacing;
    add(PieceKind::headline, headline.height());
    if (showsItemsSection()) {
        y += blockSpacing;
        add(PieceKind::heading, heading.height());
        // One height for every row: the name above its folder, or the size figure if that is
        // taller.
        const double rowHeight = std::max(name.height() + nameToFolder + folder.height(), size.height());
        layout->itemTexts.reserve(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            ItemTexts texts;
            texts.size = formatByteCount(items_[i].size.allocated, binary);
            // The size is never shortened; name and folder get what it leaves. In a content width
            // of 500 with a size 50 wide, that is 500 - 50 - 20 - 8 = 422.
            const double columnWidth = std::max(
                0.0, contentWidth - size.horizontalAdvance(texts.size) - 2 * rowPartSpacing - minimumFlexibleSpace);
            texts.name = name.elidedText(itemName(items_[i]), Qt::ElideRight, columnWidth);
            // The middle is cut here, not the end, so both the start and the last folder of a long
            // path stay readable.
            texts.folder = folder.elidedText(itemFolder(items_[i]), Qt::ElideMiddle, columnWidth);
            layout->itemTexts.push_back(std::move(texts));
            y += itemLineSpacing;
            add(PieceKind::item, rowHeight, i);
        }
    }
    y += blockSpacing;
    layout->factsBlock = std::make_unique<ReportFactsBlock>(facts_);
    add(PieceKind::facts, layout->factsBlock->layout(contentWidth, device));
    layout->contentHeight = y + inset;
    // Stored only when complete, so the accessors never see a half-built layout.
    layout_ = std::move(layout);
    return layout_->contentHeight;
}

double ReportPage::width() const { return layout_ ? layout_->width : 0; }

double ReportPage::contentHeight() const { return layout_ ? layout_->contentHeight : 0; }

// Returns slices in column order that together cover every piece once; the column is cut between
// pieces, never inside one.
std::vector<ReportPage::PageSlice> ReportPage::pages(double minPageHeight, double maxPageHeight) const {
    if (!layout_) return {};
    const double whole = layout_->contentHeight;
    // Content that fits gives one page, raised to the minimum: 600 points with a minimum of 842
    // make an 842-point page with white below.
    if (whole <= maxPageHeight) return {{0, whole, std::max(whole, minPageHeight), 0, layout_->pieces.size()}};

    std::vector<PageSlice> slices;
    const std::vector<Piece>& pieces = layout_->pieces;
    size_t first = 0;
    while (first < pieces.size()) {
        // Each page starts an inset above its first piece, which drops the gap before it. With an
        // inset of 10 and a maximum of 100, pieces at 10 to 40, 50 to 90 and 100 to 140 give a
        // first page from 0 to 100 holding two pieces, and a second from 90 to 150 holding the
        // third.
        const double top = pieces[first].top - inset;
        // The first piece is taken whatever its height, so every pass advances and the loop ends.
        size_t end = first + 1;
        while (end < pieces.size() && pieces[end].top + pieces[end].height + inset - top <= maxPageHeight) ++end;
        // A heading never ends a page: it moves on with its first row.
        if (end < pieces.size() && end - first > 1 && pieces[end - 1].kind == PieceKind::heading) --end;
        const double bottom = pieces[end - 1].top + pieces[end - 1].height + inset;
        slices.push_back({top, bottom, std::clamp(bottom - top, minPageHeight, maxPageHeight), first, end});
        first = end;
    }
    return slices;
}

void ReportPage::paint(QPainter& painter) const {
    if (!layout_) return;
    // The whole column as one slice, exactly as tall as the content, with no minimum page height.
    paint(painter, {0, layout_->contentHeight, layout_->contentHeight, 0, layout_->pieces.size()});
}

// Can be called for slices in any order, as it changes neither the page nor, after restore, the
// painter's state. The painter's device should measure text as the layout's device did, since line
// offsets are measured again here while piece heights come from the layout.
void ReportPage::paint(QPainter& painter, const PageSlice& slice) const {
    if (!layout_) return;
    const Layout& layout = *layout_;
    const Fonts& fonts = layout.fonts;
    const Theme theme = reportTheme();
    QPaintDevice* device = painter.device();
    const double contentWidth = std::max(0.0, layout.width - 2 * inset);

    painter.save();
    // Fills the full page height, so the part below short content is white as well.
    painter.fillRect(QRectF(0, 0, layout.width, slice.pageHeight), Qt::white);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF kicker(fonts.kicker, device), titleMetrics(fonts.title, device), name(fonts.name, device),
        size(fonts.size, device);
    for (size_t i = slice.firstPiece; i < std::min(slice.endPiece, layout.pieces.size()); ++i) {
        const Piece& piece = layout.pieces[i];
        // From column to page coordinates: a slice's first piece lands one inset below the page's
        // top.
        const QPointF at(inset, piece.top - slice.top);
        switch (piece.kind) {
        case PieceKind::header: {
            drawLine(painter, fonts.kicker, theme.secondary(), at, tr("%1 report").arg(bundleName_));
            const QPointF titleAt = at + QPointF(0, kicker.height() + headerLineSpacing);
            drawLine(painter, fonts.title, theme.label(), titleAt, layout.title);
            drawLine(painter, fonts.sizeLine, theme.secondary(),
                     titleAt + QPointF(0, titleMetrics.height() + headerLineSpacing), layout.sizeLine);
            break;
        }
        case PieceKind::bar: {
            const bool binary = vm_.binary;
            StorageBar::paint(painter, QRectF(at, QSizeF(contentWidth, piece.height)), vm_.storageSegments,
                              [binary](uint64_t bytes) { return formatByteCount(bytes, binary); }, theme);
            break;
        }
        case PieceKind::headline: drawLine(painter, fonts.headline, theme.label(), at, headlineText()); break;
        case PieceKind::heading: drawLine(painter, fonts.heading, theme.label(), at, tr("Top items")); break;
        case PieceKind::item: {
            const ItemTexts& texts = layout.itemTexts[piece.item];
            drawLine(painter, fonts.name, theme.label(), at, texts.name);
            drawLine(painter, fonts.folder, theme.secondary(), at + QPointF(0, name.height() + nameToFolder),
                     texts.folder);
            painter.setFont(fonts.size);
            painter.setPen(theme.label());
            const double sizeWidth = size.horizontalAdvance(texts.size);
            // Right-aligned to the content edge and set on the name's baseline, so name and size
            // read as one line.
            painter.drawText(QPointF(at.x() + contentWidth - sizeWidth, at.y() + name.ascent()), texts.size);
            break;
        }
        case PieceKind::facts: layout.factsBlock->paint(painter, at, theme); break;
        }
    }
    painter.restore();
}

} // namespace Sondrel
