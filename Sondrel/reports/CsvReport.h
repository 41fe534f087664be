#pragma once

#include <span>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/reports/ReportOptions.h"
#include "Sondrel/tray/TrayItem.h"
#include "Tarnwick/scan/ScanResult.h"

// A list (an insight list or the Review Tray) as a CSV file that spreadsheets open safely: UTF-8 with a
// byte-order mark, CR LF after every record, every field guarded against being read as a formula.
namespace Sondrel {

// The file's bytes: a preamble naming the report and the scanned location, the scan's facts, an empty
// record, the header and one record per row in the given order. With hidden names the paths, the location
// and the details are redacted under a fresh random salt, so two exports never share tokens. Pure apart
// from the home folder and the random salt; safe on any thread; never fails. `keepsSnapshots`: whether
// the scanned file system keeps snapshots, which the facts name among what an estimate can miss.
QByteArray makeCSVReport(std::span<const InsightRow> rows, const Tarnwick::ScanResult& scan,
                         const ReportOptions& options, const QString& title, bool binary,
                         const QString& bundleName, bool keepsSnapshots = false);

// The Review Tray's items as rows: a cloud-only tag added to items flagged cloud-only or of unknown
// contents, and as detail the item's status when it is not unchanged ("Changed", "Gone", "Couldn't check").
std::vector<InsightRow> trayReportRows(std::span<const TrayItem> items);

// "Name", "Folder", "Size on disk (bytes)", "Size on disk", "Size (bytes)", "Labels", "Detail".
const QStringList& csvHeader();

// One field as written into the file. Invalid UTF-8 is repaired; a field beginning with "=", "+", "-",
// "@", a tab or a carriage return gets a leading apostrophe; a field holding a comma, a double quote, a
// tab or a line break is quoted with its double quotes doubled (line breaks are kept).
std::string csvEscape(std::string_view field);

} // namespace Sondrel
