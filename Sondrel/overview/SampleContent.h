#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Sondrel/insights/ClutterGroup.h"
#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/insights/InsightCardModel.h"
#include "Tarnwick/model/values/ItemCategory.h"

// The fixed insight content of the sample-data mode: clutter groups, duplicate groups, the rows of every
// insight list and the Overview's cards, all under the sample home. Nothing here reads a disk. The
// shared lists are built once, on first use, and are safe to read from any thread.
namespace Sondrel {

// Gigabytes with one decimal as bytes: the nearest whole number of megabytes, halves away from zero.
uint64_t sampleGigabytes(double gigabytes);

// A row of the sample home: the path is the home, "/" and `relativePath`; id and path are that path.
InsightRow sampleRow(const std::string& relativePath, uint64_t logical, uint64_t allocated,
                     std::vector<ItemTag> tags = {}, std::optional<QString> detail = std::nullopt);

// A verified group of copies of `name`, one in each of `folders` (relative to the sample home).
DuplicateGroupRow sampleDuplicateGroup(const std::string& name, double gigabytesPerCopy,
                                       const std::vector<std::string>& folders, bool sharesStorage);

const std::vector<ClutterGroup>& sampleClutterGroups();
const std::vector<DuplicateGroupRow>& sampleDuplicateGroups();
const std::vector<DuplicateGroupRow>& samplePossibleDuplicates();
const std::vector<InsightCardModel>& sampleOverviewCards();
// The "By file type" sizes in gigabytes, in category order; the system category has none.
const std::vector<std::pair<Tarnwick::ItemCategory, double>>& sampleCategoryGigabytes();

// The rows of one insight list, made anew on every call.
std::vector<InsightRow> sampleInsightRows(InsightKind kind);

} // namespace Sondrel
