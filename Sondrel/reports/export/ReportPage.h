#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QRectF>
#include <QString>

#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/overview/StorageSegment.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/reports/export/ReportFactsBlock.h"
#include "Tarnwick/support/paths/PathRedactor.h"

class QPaintDevice;
class QPainter;

namespace Sondrel {

class Theme;

// The report page: the drive or folder with its size line, the storage bar, what could be freed, the top
// items and the facts, drawn on white in the light colours whatever the window shows. Not a widget: it
// measures its text for one width and paint device, then paints with any QPainter, so the PDF report and
// the report image draw the same page. The content can be cut into pages between its blocks and rows.
class ReportPage {
public:
    // What the page shows of the Overview's model, copied so that the page outlives it.
    struct Overview {
        std::string driveName;
        bool isFolderScan = false;
        std::string rootPath;
        std::vector<StorageSegment> storageSegments;
        OverviewViewModel::Headline headline;
        bool binary = false;
        QString sizeLine;

        static Overview of(const OverviewViewModel& vm);
    };

    // One page's share of the content, in content coordinates.
    struct PageSlice {
        double top = 0;
        double bottom = 0;
        double pageHeight = 0;
        // The blocks and rows on this page: [firstPiece, endPiece) of the layout's pieces.
        size_t firstPiece = 0;
        size_t endPiece = 0;
    };

    ReportPage(Overview vm, ReportFacts facts, std::vector<InsightRow> items, bool showsItems,
               std::optional<Tarnwick::PathRedactor> redactor, QString bundleName, std::string homePath);
    ~ReportPage();
    ReportPage(ReportPage&&) noexcept;

    static constexpr double inset = 24;
    static constexpr double blockSpacing = 14;

    // Lays the page out `width` wide for `device`'s fonts; returns the content height, insets included.
    double layout(double width, QPaintDevice* device);
    double width() const;
    double contentHeight() const;

    // The content as pages at most `maxPageHeight` tall: one page of max(content, minPageHeight) while the
    // content fits, else pages cut only between blocks and item rows, each at least `minPageHeight` tall.
    std::vector<PageSlice> pages(double minPageHeight, double maxPageHeight) const;

    // Paints one slice with its top at the painter's origin, on a white page `pageHeight` tall.
    void paint(QPainter& painter, const PageSlice& slice) const;
    // The whole content as one page.
    void paint(QPainter& painter) const;

    // The texts the page shows, for tests and for the report image's accessibility.
    QString title() const;
    QString headlineText() const;
    bool showsItemsSection() const;
    // The name and folder lines of one item, before eliding.
    QString itemName(const InsightRow& item) const;
    QString itemFolder(const InsightRow& item) const;

    // The light colours on white that every report uses.
    static Theme reportTheme();

private:
    struct Layout;

    Overview vm_;
    ReportFacts facts_;
    std::vector<InsightRow> items_;
    bool showsItems_;
    std::optional<Tarnwick::PathRedactor> redactor_;
    QString bundleName_;
    std::string homePath_;
    std::unique_ptr<Layout> layout_;
};

} // namespace Sondrel
