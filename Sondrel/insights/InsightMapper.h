#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QDate>
#include <QString>

#include "Sondrel/insights/DuplicateDisplay.h"
#include "Sondrel/insights/DuplicatesPhase.h"
#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/insights/InsightCardModel.h"
#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/rules/ClutterRule.h"

namespace Tarnwick {
class ScanTree;
} // namespace Tarnwick

namespace Sondrel {

struct AppSettings;

// Turns the reports of the insights engine and the duplicate finder into what the insight screens and
// the Overview show. Pure functions of their arguments: safe on any thread, no widgets, no state. The
// tree must be the one the report was made from.
namespace InsightMapper {

using Clock = std::chrono::system_clock;

InsightDisplay display(std::shared_ptr<const Tarnwick::InsightsReport> report,
                       const Tarnwick::InsightSettings& settings,
                       const Tarnwick::ScanTree& tree, Clock::time_point now,
                       const PlatformWording& wording = PlatformWording::linux());

DuplicateDisplay duplicateDisplay(const Tarnwick::DuplicateReport& report, const Tarnwick::ScanTree& tree);

// The platform of a simulator runtime the path lies in ("iOS", "visionOS"), if any.
std::optional<QString> simulatorRuntimeName(std::string_view path);

// "Mar 2024" in the current locale.
QString monthYearText(QDate date);

// The four Overview cards: clutter, duplicates, big and forgotten, old installers.
std::vector<InsightCardModel> cards(const InsightDisplay* display, const DuplicateDisplay* duplicates,
                                    const DuplicatesPhase& phase, const AppSettings& settings);

} // namespace InsightMapper

// The allocated bytes of every row of the groups with the given label.
uint64_t clutterTotal(const std::vector<ClutterGroup>& groups, Tarnwick::ClutterLabel label);

} // namespace Sondrel
