#pragma once

#include <array>

#include <QString>

#include "Sondrel/onboarding/SettingsTab.h"

namespace Sondrel {

inline constexpr std::array<SettingsTab, 6> allSettingsTabs{SettingsTab::general,     SettingsTab::exclusions,
                                                            SettingsTab::insights,    SettingsTab::cloudPhotos,
                                                            SettingsTab::updates,     SettingsTab::data};

// The name of a Settings tab: "General", "Exclusions", "Insights", "Cloud & Photos", "Updates", "Data".
QString title(SettingsTab tab);

} // namespace Sondrel
