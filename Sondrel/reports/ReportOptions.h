#pragma once

namespace Sondrel {

// The two choices of the export panel.
struct ReportOptions {
    // Names of files and folders become salted tokens (CSV list and PDF report).
    bool hideFileNames = false;
    // The PDF report lists every item instead of the largest ten.
    bool allItems = false;

    bool operator==(const ReportOptions&) const = default;
};

} // namespace Sondrel
