#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "Sondrel/insights/InsightColumn.h"
#include "Sondrel/insights/InsightSort.h"
#include "Sondrel/insights/InsightTableItem.h"
#include "Sondrel/insights/InsightTableSection.h"

namespace Sondrel {

class Executor;

// The lines of an insight table: its sections flattened into title lines and rows, each section's rows
// in the chosen order. Lists up to `backgroundThreshold` rows are sorted at once; longer ones on
// `background`, the result coming back through `gui`, where only the newest re-sort's result is
// installed. GUI thread only; made through std::make_shared, since a background sort holds it weakly.
class InsightTableDataSource : public std::enable_shared_from_this<InsightTableDataSource> {
public:
    InsightTableDataSource(int backgroundThreshold, Executor& background, Executor& gui);

    std::optional<InsightSort> sort;
    std::vector<InsightTableSection> sections;
    // Called after a background sort's result has been installed.
    std::function<void()> onReady;
    // The home folder locations are shortened by; the user's by default.
    std::string home;

    const std::vector<InsightTableItem>& items() const { return items_; }
    bool isSorting() const { return isSorting_; }
    int sortsOnMain() const { return sortsOnMain_; }
    int backgroundThreshold() const { return backgroundThreshold_; }
    int64_t request() const { return request_; }
    std::optional<int64_t> inFlight() const { return inFlight_; }
    // Request numbers of the background sorts that have not ended yet.
    const std::set<int64_t>& running() const { return running_; }
    size_t rowCount() const;

    // Rebuilds the lines from `sections` and `sort`. `clearing`: a sort that goes to the background
    // empties the lines at once (new sections); otherwise the old lines stay until it ends.
    void resort(bool clearing);
    // A header click: another key starts name and location ascending and size descending; the same
    // key flips the direction.
    void toggleSort(InsightSort::Key key);

    // The lines for `sections` in `sort`: pure, any thread. Each text is collated once.
    static std::vector<InsightTableItem> makeItems(const std::vector<InsightTableSection>& sections,
                                                   const std::optional<InsightSort>& sort, std::string_view home);
    static QString cellText(InsightColumn column, const InsightRow& row, bool useBinaryUnits, std::string_view home);
    // The row's folder as bytes, "~"-shortened: empty for an empty path or one without "/", "/" for a
    // top-level item; a trailing "/" is ignored.
    static std::string locationText(const InsightRow& row, std::string_view home);

private:
    void install(std::vector<InsightTableItem> items, std::vector<InsightTableSection> from);

    int backgroundThreshold_;
    Executor& background_;
    Executor& gui_;
    std::vector<InsightTableItem> items_;
    // The sections `items_` point into, kept alive with them.
    std::vector<InsightTableSection> itemSections_;
    bool isSorting_ = false;
    int sortsOnMain_ = 0;
    int64_t request_ = 0;
    std::optional<int64_t> inFlight_;
    std::set<int64_t> running_;
};

} // namespace Sondrel
