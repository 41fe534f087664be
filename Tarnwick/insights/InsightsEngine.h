#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/InsightsReport.h"
#include "Tarnwick/insights/LastUsedProvider.h"
#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/rules/ClutterRuleSet.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"

namespace Tarnwick {

class ScanTree;

// Turns one finished scan tree into the insight lists in a single walk over its nodes. Stateless:
// runs on the calling thread, reads only the tree, the settings and its own arrays, so several
// runs may go on at once.
namespace InsightsEngine {

inline constexpr int32_t largestLimit = 200;
// Compared with the lower-cased text after a name's last ".": disk images and installer packages, and
// the packages a Linux user downloads to install (an AppImage is the application itself, so not it).
inline constexpr std::array<std::string_view, 9> installerExtensions{"dmg", "pkg",  "xip",     "iso", "deb",
                                                                     "rpm", "snap", "flatpak", "run"};
inline constexpr double secondsPerDay = 86'400;

// `home` is the user's home folder; `now` the date ages are measured from; `syncedPaths` extra
// synced folders for the clutter matcher; `folders` says where the user's folders, the Bin and
// Downloads are; `protectedPaths` is what a move to the Bin refuses: such items are never offered as
// clutter or old installers, and the other lists show them only with SearchArea::library. The provider is asked once per big file that was not changed since the forgotten
// cutoff. A stop request is looked at every 65,536 nodes and before each forgotten candidate; a
// run that saw one returns a report marked `cancelled`.
InsightsReport run(const ScanTree& tree, const ClutterRuleSet& rules, const InsightSettings& settings,
                   const LastUsedProvider& lastUsed, std::string_view home,
                   std::chrono::system_clock::time_point now, const std::vector<std::string>& syncedPaths,
                   const UserFolderTable& folders, const ProtectedPathTable& protectedPaths,
                   std::stop_token stop = {});

// run(), narrowed by the settings' own include sets.
InsightsReport runFiltered(const ScanTree& tree, const ClutterRuleSet& rules, const InsightSettings& settings,
                           const LastUsedProvider& lastUsed, std::string_view home,
                           std::chrono::system_clock::time_point now, const std::vector<std::string>& syncedPaths,
                           const UserFolderTable& folders, const ProtectedPathTable& protectedPaths,
                   std::stop_token stop = {});

} // namespace InsightsEngine

} // namespace Tarnwick
