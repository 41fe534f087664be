#pragma once

#include <cstdint>
#include <vector>

#include "Sondrel/insights/ClutterGroup.h"
#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/model/InsightKind.h"
#include "Sondrel/overview/InsightCardModel.h"

// The fixed insight content of the sample-data mode: clutter and duplicate groups, the rows of every
// insight list and the Overview's cards, all under the sample home folder. Nothing is read from a disk.
// Each shared list is made once, on first use, from any thread.
namespace Sondrel::SampleContent {

const std::vector<ClutterGroup>& sampleClutterGroups();
const std::vector<DuplicateGroupRow>& sampleDuplicateGroups();
const std::vector<DuplicateGroupRow>& samplePossibleDuplicates();
const std::vector<InsightCardModel>& sampleOverviewCards();
// A new list on every call.
std::vector<InsightRow> sampleInsightRows(InsightKind kind);

// Gigabytes with one decimal as bytes: the nearest whole thousandth, halves away from zero, in millions.
uint64_t sampleBytes(double gigabytes);

} // namespace Sondrel::SampleContent
