#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QKeyCombination>
#include <QString>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/onboarding/SettingsTab.h"
#include "Tarnwick/search/NameSearchResults.h"

namespace Sondrel {

class AppModel;

// The palette's handle on one Settings tab.
struct SettingEntry {
    SettingsTab tab = SettingsTab::general;
    QString title;
    std::function<void()> open;
};

// What the palette offers for a query: command ids and setting titles best first (at most 50 each),
// the name search's folders and files as found, and whether names are still being indexed.
struct PaletteResults {
    std::vector<std::string> commands;
    std::vector<int32_t> folders;
    std::vector<int32_t> files;
    std::vector<QString> settings;
    bool isIndexing = false;

    static constexpr size_t limit = 50;

    PaletteResults() = default;
    PaletteResults(const CommandRegistry& registry, const std::optional<Tarnwick::NameSearchResults>& names,
                   bool isIndexing, const std::vector<SettingEntry>& settings, const QString& query);

    bool operator==(const PaletteResults&) const = default;
};

// One entry per Settings tab, in tab order; opening one shows its tab (the model's tab is stored only
// when it differs), then runs `openSettings`.
std::vector<SettingEntry> settingEntries(AppModel& model, std::function<void()> openSettings);

// How well `title` matches `query`, lower is better: the start of a contiguous match, else 1000 plus
// the span of an in-order match found greedily from the left; nothing without a match. Letters are
// compared lower-cased, as user-perceived characters, canonically equivalent ones as equal.
std::optional<int> paletteScore(const QString& query, const QString& title);

// Items matching the trimmed `query`, best first, ties in input order, at most 50; a blank query
// keeps the first 50 in order.
std::vector<AppCommand> rankCommands(const std::vector<AppCommand>& commands, const QString& query);
std::vector<SettingEntry> rankSettings(const std::vector<SettingEntry>& entries, const QString& query);

// A shortcut as rows show it. `symbols`: the design's symbols ("⇧⌘E", "⌥Space") read from keys as the
// reference table writes them (Ctrl for the command key, Alt for option, Meta for control); else the
// desktop's own text ("Ctrl+Shift+O"). Empty without a shortcut.
QString shortcutText(const std::optional<QKeyCombination>& shortcut, bool symbols = false);

} // namespace Sondrel
