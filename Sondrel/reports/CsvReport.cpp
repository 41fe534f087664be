/*
 * Builds a CSV report in a single UTF-8 string. makeCSVReport writes a preamble of two-field
 * records, an empty record, the column header and then the rows through appendRow. Text passes
 * through appendEscaped, which repairs, guards and quotes it, while raw byte counts go in directly
 * as digits. When names are hidden, one redactor serves the location and the rows of the report.
 * trayReportRows first turns tray items into the same kind of row, so both sorts of list share
 * this writer.
 */
#include "Sondrel/reports/CsvReport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include <QCoreApplication>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/reports/PathParts.h"
#include "Sondrel/reports/ReportRedactor.h"
#include "Sondrel/tray/TrayStatusLabel.h"
#include "Tarnwick/support/paths/PathRedactor.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

namespace {

// These are free functions with no QObject class behind them, so the translation context is named
// by hand.
QString tr(const char* text) { return QCoreApplication::translate("CsvReport", text); }

constexpr std::string_view recordEnd = "\r\n";

// Looks at the first byte only; the empty check comes first because front() on an empty view is
// undefined.
bool needsFormulaGuard(std::string_view field) {
    if (field.empty()) return false;
    switch (field.front()) {
    case '=': case '+': case '-': case '@': case '\t': case '\r': return true;
    default: return false;
    }
}

// Comma, double quote, tab, or a line break: LF, VT, FF, CR, U+0085, U+2028, U+2029.
bool needsQuotes(std::string_view field) {
    // Works on UTF-8 bytes: U+0085 is C2 85, and U+2028 and U+2029 are E2 80 A8 and E2 80 A9. The
    // unsigned cast matters because char may be signed, and the length checks stop a sequence cut
    // off at the end from being read past.
    for (size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        if (byte == ',' || byte == '"' || (byte >= 0x09 && byte <= 0x0D)) return true;
        if (byte == 0xC2 && i + 1 < field.size() && static_cast<unsigned char>(field[i + 1]) == 0x85) return true;
        if (byte == 0xE2 && i + 2 < field.size() && static_cast<unsigned char>(field[i + 1]) == 0x80) {
            const auto last = static_cast<unsigned char>(field[i + 2]);
            if (last == 0xA8 || last == 0xA9) return true;
        }
    }
    return false;
}

// Expects valid UTF-8. The apostrophe goes inside the quotes, since a quote counts as an opening
// one only at the start of the field. So =1 becomes '=1, and =A1,"x" becomes "'=A1,""x""".
void appendEscapedValid(std::string& out, std::string_view field) {
    const bool guard = needsFormulaGuard(field);
    if (!needsQuotes(field)) {
        if (guard) out += '\'';
        out += field;
        return;
    }
    out += '"';
    if (guard) out += '\'';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Repair comes before the guard and quote checks, so they judge the bytes that are really written.
void appendEscaped(std::string& out, std::string_view field) {
    if (Tarnwick::text::isAscii(field) || Tarnwick::text::isValidUtf8(field)) {
        appendEscapedValid(out, field);
    } else {
        appendEscapedValid(out, Tarnwick::text::repairedUtf8(field));
    }
}

// The temporary string lives until the call ends, so the view into it stays valid.
void appendEscaped(std::string& out, const QString& field) { appendEscaped(out, std::string_view(field.toStdString())); }

// The largest 64-bit value has 20 digits, so the buffer always suffices and the error code needs
// no check. Digits alone need neither guard nor quotes.
void appendNumber(std::string& out, uint64_t value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

void appendRecord(std::string& out, std::initializer_list<QString> fields) {
    bool first = true;
    for (const QString& field : fields) {
        if (!first) out += ',';
        first = false;
        appendEscaped(out, field);
    }
    out += recordEnd;
}

// Tag labels in UTF-8, looked up once per report rather than once per row.
class TagLabels {
public:
    // Labels are indexed by the tag's numeric value. The array ends at synced, so that must stay
    // the highest tag; a higher one would index past the end.
    TagLabels() {
        for (size_t i = 0; i < labels.size(); ++i) labels[i] = label(static_cast<ItemTag>(i)).toStdString();
    }
    void append(std::string& out, const ItemTagList& tags) const {
        std::string joined;
        for (size_t i = 0; i < tags.size(); ++i) {
            // Joined with a semicolon, so several tags stay in one field without the separator
            // itself forcing quotes.
            if (i > 0) joined += "; ";
            joined += labels[static_cast<size_t>(tags[i])];
        }
        appendEscaped(out, joined);
    }

private:
    std::array<std::string, size_t(ItemTag::synced) + 1> labels;
};

// Writes seven fields in the order of csvHeader; a change to one needs the same change in the
// other. A null redactor means paths and details are written as they are.
void appendRow(std::string& out, const InsightRow& row, const Tarnwick::PathRedactor* redactor, bool binary,
               const TagLabels& tagLabels) {
    // Without a path the folder field stays empty, but its comma is still written so later columns
    // keep their places.
    if (row.path().empty()) {
        appendEscaped(out, row.name());
        out += ',';
    } else {
        // The whole path is redacted before it is split, so name and folder come from the same
        // result. The named string keeps the view handed to splitPath valid while parts is in use.
        const std::string redacted = redactor ? redactor->redact(row.path()) : std::string();
        const PathParts parts = splitPath(redactor ? std::string_view(redacted) : std::string_view(row.path()));
        appendEscaped(out, parts.name);
        out += ',';
        appendEscaped(out, parts.folder);
    }
    out += ',';
    appendNumber(out, row.size.allocated);
    out += ',';
    appendEscaped(out, formatByteCount(row.size.allocated, binary));
    out += ',';
    appendNumber(out, row.size.logical);
    out += ',';
    tagLabels.append(out, row.tags);
    out += ',';
    if (row.detail) {
        if (redactor) appendEscaped(out, redactor->redactPaths(row.detail->toStdString()));
        else appendEscaped(out, *row.detail);
    }
    out += recordEnd;
}

std::optional<QString> statusDetail(TrayItem::Status status) {
    if (status == TrayItem::Status::unchanged) return std::nullopt;
    return trayStatusLabel(status);
}

} // namespace

std::vector<InsightRow> trayReportRows(std::span<const TrayItem> items) {
    std::vector<InsightRow> rows;
    rows.reserve(items.size());
    for (const TrayItem& item : items) {
        InsightRow row(item.name, item.path);
        row.size = item.size;
        row.tags = item.tags;
        const bool cloudOrUnknown = item.flags.contains(Tarnwick::NodeFlags::cloudOnly) ||
                                    item.flags.contains(Tarnwick::NodeFlags::contentsUnknown);
        // An item that already carries the tag does not get it twice.
        if (cloudOrUnknown && std::find(row.tags.begin(), row.tags.end(), ItemTag::cloudOnly) == row.tags.end())
            row.tags.push_back(ItemTag::cloudOnly);
        row.detail = statusDetail(item.status);
        rows.push_back(std::move(row));
    }
    return rows;
}

const QStringList& csvHeader() {
    // Translated once, at the first call, and kept from then on.
    static const QStringList header{tr("Name"),         tr("Folder"),       tr("Size on disk (bytes)"),
                                    tr("Size on disk"), tr("Size (bytes)"), tr("Labels"),
                                    tr("Detail")};
    return header;
}

std::string csvEscape(std::string_view field) {
    std::string out;
    appendEscaped(out, field);
    return out;
}

QByteArray makeCSVReport(std::span<const InsightRow> rows, const Tarnwick::ScanResult& scan,
                         const ReportOptions& options, const QString& title, bool binary,
                         const QString& bundleName, bool keepsSnapshots) {
    std::optional<Tarnwick::PathRedactor> redactor;
    if (options.hideFileNames) redactor.emplace(freshReportRedactor());

    // Counted over the listed rows, not over the whole scan.
    const ReportFacts::CloudOnlyCount cloud = ReportFacts::countCloudOnly(rows);
    const ReportFacts facts{scan.scannedAt, scan.completed, int64_t(scan.issues.size()), cloud.items,
                            cloud.bytes, binary, keepsSnapshots};

    std::string out = "\xEF\xBB\xBF";
    // A rough guess to save reallocations: 10 rows reserve 1456 bytes, and the string still grows
    // if they need more.
    out.reserve(256 + rows.size() * 120);
    appendRecord(out, {bundleName + QLatin1Char(' ') + tr("report"), title});
    // The tree's own root path is preferred; the requested root stands in when the scan has no
    // tree.
    const std::string rootPath = scan.tree ? scan.tree->rootPath() : scan.root.path();
    appendEscaped(out, tr("Scanned location"));
    out += ',';
    appendEscaped(out, redactor ? std::string_view(redactor->redact(rootPath)) : std::string_view(rootPath));
    out += recordEnd;
    for (const auto& [label, value] : facts.pairs()) appendRecord(out, {label, value});
    out += recordEnd;
    const QStringList& header = csvHeader();
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i > 0) out += ',';
        appendEscaped(out, header[i]);
    }
    out += recordEnd;

    const TagLabels tagLabels;
    const Tarnwick::PathRedactor* activeRedactor = redactor ? &*redactor : nullptr;
    for (const InsightRow& row : rows) appendRow(out, row, activeRedactor, binary, tagLabels);
    // The byte array makes its own copy, so it outlives the local string.
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace Sondrel
