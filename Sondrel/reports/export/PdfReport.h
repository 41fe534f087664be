#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/reports/ReportOptions.h"
#include "Sondrel/reports/export/ReportPage.h"

// The PDF report of one scan: the report page 595 points wide, one page as tall as its content (at least
// A4) while that stays within 14,400 points, the largest page readers are asked to open; longer content
// continues on further pages of at most that height, cut only between blocks and item rows.
namespace Sondrel {

struct PdfReport {
    QByteArray bytes;
    int pages = 0;
};

inline constexpr double reportPageWidth = 595;
inline constexpr double reportMinPageHeight = 842;
inline constexpr double reportMaxPageHeight = 14'400;
inline constexpr int reportItemLimit = 10;

// The rows the report lists: every row of the lists, then every copy of the groups; rows without a path
// dropped and the first row of each path kept; largest on disk first, equal sizes by path in Unicode scalar
// order after canonical composition; all of them with `allItems`, else the first `limit`. Pure; any thread.
std::vector<InsightRow> selectReportItems(std::span<const std::vector<InsightRow>> lists,
                                          std::span<const DuplicateGroupRow> groups, bool allItems, int limit);

// The page of a report: the Overview's figures, the facts, the chosen items and, with hidden names, a
// redactor under a fresh salt.
ReportPage makeReportPage(ReportPage::Overview overview, const ReportFacts& facts, std::vector<InsightRow> items,
                          const ReportOptions& options, const QString& bundleName);

// The page drawn into a PDF, text and shapes as vectors, with no document information. Nothing when no
// bytes could be made.
std::optional<PdfReport> makePDFReport(ReportPage& page);

} // namespace Sondrel
