/*
 * Pins down the logic behind the command palette: scoring a query against a title, ranking
 * commands and settings, combining the results and writing out shortcuts. A lower score is a
 * better match, and a missing score means no match. Ranking orders by score, keeps equal ones in
 * their given order and cuts the list at fifty. The command lists for ranking come from a small
 * helper, while setting entries are taken from the shared fixture's model.
 */
#include "Sondrel/commands/PaletteMatchingTest.h"

#include <QtTest>

#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/PaletteResults.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// Ranking is judged here by title alone, so the other fields keep their defaults.
AppCommand titled(const std::string& id, const QString& title) {
    AppCommand command;
    command.id = id;
    command.title = title;
    return command;
}

// Reduces a result to its ids, so that content and order are compared in one step.
std::vector<std::string> ids(const std::vector<AppCommand>& commands) {
    std::vector<std::string> out;
    for (const AppCommand& command : commands) out.push_back(command.id);
    return out;
}

} // namespace

// A contiguous match scores its offset: "abd" first occurs whole in "abcabd" at 3. Letters found
// merely in order score far worse: "ad" takes the a at 0 and the d at 5 and gets 1005.
void PaletteMatchingTest::paletteScore_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("score"); // -1: no match
    QTest::newRow("contiguous later") << "abd" << "abcabd" << 3;
    QTest::newRow("in order, greedy from the left") << "ad" << "abcabd" << 1005;
    QTest::newRow("case is ignored") << "FIND" << "Find Duplicates" << 0;
    QTest::newRow("lower query, title case") << "find" << "FIND" << 0;
    QTest::newRow("empty query") << "" << "anything" << 0;
    QTest::newRow("empty title") << "a" << "" << -1;
    QTest::newRow("longer than the title") << "abcd" << "abc" << -1;
    QTest::newRow("missing letter") << "xyz" << "abcabd" << -1;
    // Both spellings of é count as the same single character, so after "Caf" the match is at 3
    // whichever side uses the combining accent.
    QTest::newRow("precomposed against combining") << QString::fromUtf8("é") << QString::fromUtf8("Cafe\u0301") << 3;
    QTest::newRow("combining against precomposed") << QString::fromUtf8("e\u0301") << QString::fromUtf8("Café") << 3;
    QTest::newRow("a flag is one character") << QString::fromUtf8("🇬🇧x") << QString::fromUtf8("a🇬🇧x") << 1;
    // A flag is a pair of regional indicators. The first one alone is present in the title's code
    // points, but it is not a whole character there, so it must not match.
    QTest::newRow("half a flag matches nothing") << QString::fromUtf8("\U0001F1EC") << QString::fromUtf8("a🇬🇧") << -1;
}

void PaletteMatchingTest::paletteScore() {
    QFETCH(QString, query);
    QFETCH(QString, title);
    QFETCH(int, score);
    // The qualified name is needed: inside this class a plain `paletteScore` would find the test
    // slot. An empty result becomes -1, which no match can score.
    const auto scored = Sondrel::paletteScore(query, title);
    QCOMPARE(scored.value_or(-1), score);
}

void PaletteMatchingTest::rankingKeepsTiesInOrderAndFifty() {
    std::vector<AppCommand> commands{titled("late", "xx find"), titled("one", "find a"), titled("two", "find b"),
                                     titled("spread", "f i n d"), titled("none", "other")};
    // The query is trimmed first. "find a" and "find b" both score 0 and keep their order, "xx
    // find" scores 3, "f i n d" matches merely in order and comes last, and "other" is dropped.
    QCOMPARE(ids(rankCommands(commands, "  find\n")), (std::vector<std::string>{"one", "two", "late", "spread"}));
    // A query of nothing but whitespace filters nothing, so even "other" stays.
    QCOMPARE(ids(rankCommands(commands, " \n\t ")).size(), commands.size());

    std::vector<AppCommand> many;
    // Sixty equal titles tie, so the cut must leave indexes 0 to 49 in order. A sort that isn't
    // stable could let others in.
    for (int index = 0; index < 60; ++index) many.push_back(titled(std::to_string(index), "Same title"));
    const auto blank = rankCommands(many, "");
    QCOMPARE(blank.size(), size_t(50));
    QCOMPARE(blank.back().id, std::string("49"));
    const auto matched = rankCommands(many, "same");
    QCOMPARE(matched.size(), size_t(50));
    QCOMPARE(matched.front().id, std::string("0"));
    QCOMPARE(matched.back().id, std::string("49"));
}

void PaletteMatchingTest::resultsOfTheBuiltInList() {
    CommandsFixture fixture;
    const CommandRegistry registry(CommandRegistry::builtInCommands());
    const auto entries = settingEntries(*fixture.model, {});
    // No name results are passed, so folders and files stay empty. The blank query lists commands
    // up to the limit of fifty, and the settings in their own order.
    const PaletteResults empty(registry, std::nullopt, false, entries, "   ");
    QCOMPARE(empty.commands.size(), size_t(50));
    QCOMPARE(empty.commands.front(), std::string("openInFinder"));
    QCOMPARE(empty.settings, (std::vector<QString>{"General", "Exclusions", "Insights", "Cloud & Photos", "Updates", "Data"}));
    QVERIFY(empty.folders.empty() && empty.files.empty() && !empty.isIndexing);

    // Folder and file numbers pass through in the order given, 4 before 2, without being sorted or
    // filtered by the query. No setting matches "dup".
    const PaletteResults dup(registry, Tarnwick::NameSearchResults{{4, 2}, {9}}, true, entries, "dup");
    QCOMPARE(dup.commands.front(), std::string("goInsight.duplicates")); // "Duplicates" matches at its start
    QCOMPARE(dup.folders, (std::vector<int32_t>{4, 2}));
    QCOMPARE(dup.files, std::vector<int32_t>{9});
    QVERIFY(dup.isIndexing);
    QVERIFY(dup.settings.empty());
}

void PaletteMatchingTest::settingEntriesOpenTheirTab() {
    CommandsFixture fixture;
    int opened = 0;
    // The callback runs on each `open`, even when the tab is already the current one; two opens
    // therefore give `opened` 2 but a single change notice.
    const auto entries = settingEntries(*fixture.model, [&opened] { ++opened; });
    QCOMPARE(entries.size(), size_t(6));
    int told = 0;
    QObject::connect(&fixture.model->observation, &ObservationRegistrar::changed, [&told](int id) {
        if (id == int(AppModelProperty::settingsTab)) ++told;
    });
    entries[0].open(); // General, already shown: not stored again
    QCOMPARE(told, 0);
    entries[4].open();
    QCOMPARE(fixture.model->settingsTab(), SettingsTab::updates);
    QCOMPARE(told, 1);
    QCOMPARE(opened, 2);
    // "photo" is found inside "Cloud & Photos", again ignoring case.
    QCOMPARE(rankSettings(entries, "photo").front().tab, SettingsTab::cloudPhotos);
}

// With `symbols` the text uses Mac signs, where Qt's Control modifier stands for ⌘ and Meta for ⌃.
// Without it the text is in desktop style, such as "Ctrl+Shift+O".
void PaletteMatchingTest::shortcutTexts_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("symbols");
    QTest::addColumn<QString>("text");
    QTest::newRow("shift command E") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_E) << true
                                     << QString::fromUtf8("⇧⌘E");
    QTest::newRow("option space") << int(Qt::AltModifier) << int(Qt::Key_Space) << true << QString::fromUtf8("⌥Space");
    QTest::newRow("command delete") << int(Qt::ControlModifier) << int(Qt::Key_Backspace) << true
                                    << QString::fromUtf8("⌘⌫");
    QTest::newRow("command down") << int(Qt::ControlModifier) << int(Qt::Key_Down) << true << QString::fromUtf8("⌘↓");
    // The modifiers are a set of bits without order, so the sequence ⌃⌥⌘ is the formatter's doing.
    QTest::newRow("control option command C")
        << int(Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier) << int(Qt::Key_C) << true
        << QString::fromUtf8("⌃⌥⌘C");
    QTest::newRow("command [") << int(Qt::ControlModifier) << int(Qt::Key_BracketLeft) << true << QString::fromUtf8("⌘[");
    QTest::newRow("desktop text") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_O) << false
                                  << "Ctrl+Shift+O";
    QTest::newRow("desktop Delete") << 0 << int(Qt::Key_Delete) << false << "Del";
}

void PaletteMatchingTest::shortcutTexts() {
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, symbols);
    QFETCH(QString, text);
    // The table stores plain integers, so the enum types are restored here before the combination
    // is built.
    QCOMPARE(shortcutText(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)), symbols), text);
    // No shortcut gives an empty text in either style.
    QCOMPARE(shortcutText(std::nullopt, symbols), QString());
}
