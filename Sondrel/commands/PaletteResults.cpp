/*
 * Ranks commands and Settings tabs against typed text and gathers them with the name search's
 * hits. Both kinds pass through one template, rank, which splits titles with characters, grades
 * them with score, sorts them and cuts the list to the limit; paletteScore applies the same
 * grading to a single title. The PaletteResults constructor keeps ids and titles rather than the
 * items themselves, and takes folders and files over without ranking or cutting them.
 */
#include "Sondrel/commands/PaletteResults.h"

#include <algorithm>

#include <QKeySequence>
#include <QTextBoundaryFinder>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/settings/SettingsTabTitle.h"

namespace Sondrel {

namespace {

// The text as user-perceived characters, lower-cased and composed, so that equal characters compare equal.
std::vector<QString> characters(const QString& text) {
    const QString lowered = text.toLower();
    std::vector<QString> out;
    // Boundaries are found in the lowered text, since lower-casing can change its length and
    // offsets from `text` might no longer fit.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowered);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end <= start) continue;
        // Composing makes "e" followed by a combining accent equal to the single character "é".
        out.push_back(lowered.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return out;
}

std::optional<int> score(const std::vector<QString>& wanted, const QString& title) {
    if (wanted.empty()) return 0;
    const std::vector<QString> text = characters(title);
    const size_t n = wanted.size();
    const size_t m = text.size();
    if (m >= n)
        for (size_t start = 0; start + n <= m; ++start)
            if (std::equal(wanted.begin(), wanted.end(), text.begin() + std::ptrdiff_t(start))) return int(start);
    // Without a contiguous match, each wanted character is taken at its earliest place after the
    // one before. For "ot" in "Open Trash", o is at 0 and t at 5, which gives 1005. The added 1000
    // puts such titles behind contiguous matches that start before position 1000.
    size_t next = 0;
    size_t first = 0;
    size_t last = 0;
    for (size_t at = 0; at < m && next < n; ++at) {
        if (text[at] != wanted[next]) continue;
        if (next == 0) first = at;
        last = at;
        ++next;
    }
    if (next < n) return std::nullopt;
    return 1000 + int(last - first);
}

template <typename Item, typename Title>
std::vector<Item> rank(const std::vector<Item>& items, const QString& query, Title title) {
    // Direct callers of rankCommands and rankSettings may pass untrimmed text. paletteScore does
    // not trim, so there a leading space has to match like any other character.
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return {items.begin(), items.begin() + std::ptrdiff_t(std::min(items.size(), PaletteResults::limit))};
    struct Candidate {
        int score;
        size_t position;
    };
    // The query is split once: a pasted page of text costs one pass, not one per title.
    const std::vector<QString> wanted = characters(trimmed);
    std::vector<Candidate> candidates;
    for (size_t position = 0; position < items.size(); ++position)
        if (const auto found = score(wanted, title(items[position]))) candidates.push_back({*found, position});
    // std::ranges::sort is not stable, so ties are settled by position to keep the input order.
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        return a.score != b.score ? a.score < b.score : a.position < b.position;
    });
    if (candidates.size() > PaletteResults::limit) candidates.resize(PaletteResults::limit);
    std::vector<Item> ranked;
    ranked.reserve(candidates.size());
    for (const Candidate& candidate : candidates) ranked.push_back(items[candidate.position]);
    return ranked;
}

} // namespace

std::optional<int> paletteScore(const QString& query, const QString& title) { return score(characters(query), title); }

std::vector<AppCommand> rankCommands(const std::vector<AppCommand>& commands, const QString& query) {
    return rank(commands, query, [](const AppCommand& command) { return command.title; });
}

std::vector<SettingEntry> rankSettings(const std::vector<SettingEntry>& entries, const QString& query) {
    return rank(entries, query, [](const SettingEntry& entry) { return entry.title; });
}

PaletteResults::PaletteResults(const CommandRegistry& registry, const std::optional<Tarnwick::NameSearchResults>& names,
                               bool indexing, const std::vector<SettingEntry>& entries, const QString& query)
    : isIndexing(indexing) {
    const QString trimmed = query.trimmed();
    for (const AppCommand& command : rankCommands(registry.all(), trimmed)) commands.push_back(command.id);
    for (const SettingEntry& entry : rankSettings(entries, trimmed)) settings.push_back(entry.title);
    if (names) {
        folders = names->folders;
        files = names->files;
    }
}

std::vector<SettingEntry> settingEntries(AppModel& model, std::function<void()> openSettings) {
    std::vector<SettingEntry> entries;
    // Each closure holds the model by reference, so an entry must not be opened after the model is
    // gone. The tab is set before openSettings runs, and an empty openSettings is skipped.
    for (const SettingsTab tab : allSettingsTabs)
        entries.push_back({tab, title(tab), [&model, tab, openSettings] {
                               if (model.settingsTab() != tab) model.setSettingsTab(tab);
                               if (openSettings) openSettings();
                           }});
    return entries;
}

QString shortcutText(const std::optional<QKeyCombination>& shortcut, bool symbols) {
    if (!shortcut) return {};
    if (!symbols) return QKeySequence(*shortcut).toString(QKeySequence::NativeText);
    const Qt::KeyboardModifiers modifiers = shortcut->keyboardModifiers();
    QString text;
    // The order of these tests fixes the order of the symbols, however the shortcut was written:
    // Ctrl+Shift+E and Shift+Ctrl+E both give "⇧⌘E".
    if (modifiers & Qt::MetaModifier) text += QStringLiteral("⌃");
    if (modifiers & Qt::AltModifier) text += QStringLiteral("⌥");
    if (modifiers & Qt::ShiftModifier) text += QStringLiteral("⇧");
    if (modifiers & Qt::ControlModifier) text += QStringLiteral("⌘");
    switch (shortcut->key()) {
    case Qt::Key_Down: return text + QStringLiteral("↓");
    case Qt::Key_Up: return text + QStringLiteral("↑");
    case Qt::Key_Left: return text + QStringLiteral("←");
    case Qt::Key_Right: return text + QStringLiteral("→");
    case Qt::Key_Space: return text + QStringLiteral("Space");
    case Qt::Key_Backspace: return text + QStringLiteral("⌫");
    // Only the bare key is turned into text here, because the modifiers are already in `text` as
    // symbols.
    default: return text + QKeySequence(QKeyCombination(shortcut->key())).toString(QKeySequence::PortableText).toUpper();
    }
}

} // namespace Sondrel
