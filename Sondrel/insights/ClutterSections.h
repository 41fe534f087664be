#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "Sondrel/insights/ClutterGroup.h"

namespace Sondrel {

// The developer-clutter groups as the clutter screen shows them: one card per group with its total
// formatted, and the summary line. The cards point into the groups, which they share, never copy.
struct ClutterSections {
    struct Section {
        size_t group = 0; // index into `groups`
        QString total;
    };

    std::shared_ptr<const std::vector<ClutterGroup>> groups;
    std::vector<Section> sections;
    QString summary;

    // Sums and formats; any thread.
    static ClutterSections make(std::shared_ptr<const std::vector<ClutterGroup>> groups, bool binary);
    // "22.4 GB safe to rebuild · 38.8 GB to review first", either part alone, or empty.
    static QString summaryOf(const std::vector<ClutterGroup>& groups, bool binary);

    const ClutterGroup& groupOf(const Section& section) const { return (*groups)[section.group]; }
};

} // namespace Sondrel
