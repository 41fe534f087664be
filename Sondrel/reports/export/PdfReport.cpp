/*
 * Chooses the rows a report lists and draws the finished page into PDF bytes. Selection drops
 * repeated paths, ranks the rest by allocated size and cuts the ranking to a limit. The page is
 * then laid out against the PDF writer itself, split into slices and painted one slice per PDF
 * page, so layout has to come before slicing and slicing before painting.
 */
#include "Sondrel/reports/export/PdfReport.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "Sondrel/reports/ReportRedactor.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Sondrel {

namespace {

// Sorting moves these small records and not the rows; the pointers reach into the caller's lists
// and groups, which must stay unchanged until the chosen rows are copied.
struct Ranked {
    uint64_t allocated;
    const InsightRow* row;
};

// Equal sizes are rare, so the canonical keys are made only inside runs of equal sizes.
void orderEqualSizesByPath(std::vector<Ranked>& ranked) {
    struct Keyed {
        std::string key;
        const InsightRow* row;
    };
    std::vector<Keyed> run;
    for (size_t start = 0; start < ranked.size();) {
        // Expects input already sorted by size, so that equal sizes are adjacent: for 9, 7, 7, 3
        // the run found is [1, 3), and only its rows are reordered.
        size_t end = start + 1;
        while (end < ranked.size() && ranked[end].allocated == ranked[start].allocated) ++end;
        if (end - start > 1) {
            run.clear();
            for (size_t i = start; i < end; ++i) run.push_back({Tarnwick::text::canonicalForm(ranked[i].row->path()), ranked[i].row});
            // Byte order of UTF-8 is Unicode scalar order; the raw path breaks ties between spellings.
            std::sort(run.begin(), run.end(), [](const Keyed& a, const Keyed& b) {
                if (a.key != b.key) return a.key < b.key;
                return a.row->path() < b.row->path();
            });
            for (size_t i = start; i < end; ++i) ranked[i].row = run[i - start].row;
        }
        start = end;
    }
}

// ExactMatch keeps an unusual height from snapping to a standard paper size, and zero margins put
// the painter's origin at the page corner.
QPageLayout pageLayout(double height) {
    return QPageLayout(QPageSize(QSizeF(reportPageWidth, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

std::vector<InsightRow> selectReportItems(std::span<const std::vector<InsightRow>> lists,
                                          std::span<const DuplicateGroupRow> groups, bool allItems, int limit) {
    size_t total = 0;
    for (const auto& list : lists) total += list.size();
    for (const auto& group : groups) total += group.copies.size();

    std::unordered_set<std::string_view> seen;
    seen.reserve(total);
    std::vector<Ranked> ranked;
    ranked.reserve(total);
    auto consider = [&](const InsightRow& row) {
        // Lists are offered before groups, so a file found in both keeps its list row.
        if (row.path().empty() || !seen.insert(row.path()).second) return;
        ranked.push_back({row.size.allocated, &row});
    };
    for (const auto& list : lists)
        for (const InsightRow& row : list) consider(row);
    for (const auto& group : groups)
        for (const InsightRow& row : group.copies) consider(row);

    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.allocated > b.allocated; });
    orderEqualSizesByPath(ranked);

    // With a limit of 10, 25 rows give 10 and 4 rows give 4; a negative limit counts as 0 and so
    // never wraps in the unsigned cast.
    const size_t count = allItems ? ranked.size() : std::min(ranked.size(), size_t(std::max(limit, 0)));
    std::vector<InsightRow> chosen;
    chosen.reserve(count);
    for (size_t i = 0; i < count; ++i) chosen.push_back(*ranked[i].row);
    return chosen;
}

ReportPage makeReportPage(ReportPage::Overview overview, const ReportFacts& facts, std::vector<InsightRow> items,
                          const ReportOptions& options, const QString& bundleName) {
    std::optional<Tarnwick::PathRedactor> redactor;
    if (options.hideFileNames) redactor.emplace(freshReportRedactor());
    return ReportPage(std::move(overview), facts, std::move(items), true, std::move(redactor), bundleName,
                      Tarnwick::UserHome::path());
}

std::optional<PdfReport> makePDFReport(ReportPage& page) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    int pageCount = 0;
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, so the layout's numbers need no
        // scaling.
        writer.setResolution(72);
        writer.setTitle(QString());
        writer.setCreator(QString());
        // A provisional height: the real one is known only after slicing and is set before the
        // painter begins the first page.
        writer.setPageLayout(pageLayout(reportMinPageHeight));
        page.layout(reportPageWidth, &writer);
        const std::vector<ReportPage::PageSlice> slices = page.pages(reportMinPageHeight, reportMaxPageHeight);
        if (slices.empty()) return std::nullopt;
        writer.setPageLayout(pageLayout(slices.front().pageHeight));
        QPainter painter;
        if (!painter.begin(&writer)) return std::nullopt;
        for (size_t i = 0; i < slices.size(); ++i) {
            if (i > 0) {
                // A new page layout applies from the next page on, so it has to be set just before
                // newPage.
                writer.setPageLayout(pageLayout(slices[i].pageHeight));
                if (!writer.newPage()) return std::nullopt;
            }
            page.paint(painter, slices[i]);
        }
        if (!painter.end()) return std::nullopt;
        pageCount = int(slices.size());
    }
    buffer.close();
    if (bytes.isEmpty()) return std::nullopt;
    return PdfReport{std::move(bytes), pageCount};
}

} // namespace Sondrel
