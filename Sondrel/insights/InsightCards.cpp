// The Overview's four insight cards, made from the newest insights and duplicate results.
#include <QCoreApplication>

#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/CountText.h"

namespace Sondrel::InsightMapper {

namespace {

using Tarnwick::ClutterLabel;
using Subtitle = InsightCardModel::Subtitle;

// Card sentences are kept as their source text and translated when drawn.
constexpr const char* workingItOut = "Working this out…";

// For texts stored already translated, such as value texts and actions; whole sentences go through
// sentence instead.
QString tr(const char* text) { return QCoreApplication::translate("InsightCardModel", text); }

Subtitle sentence(const char* source, QStringList arguments = {}) { return {QString::fromUtf8(source), arguments}; }

// The names of the first two rows, and "+n" for the rest.
QStringList nameChips(const std::vector<InsightRow>& rows) {
    QStringList chips;
    for (size_t index = 0; index < rows.size() && index < 2; ++index)
        chips.push_back(QString::fromUtf8(rows[index].name().data(), qsizetype(rows[index].name().size())));
    // Five rows give two names and "+3"; two rows or fewer give no such chip.
    if (rows.size() > 2) chips.push_back(QStringLiteral("+%1").arg(rows.size() - 2));
    return chips;
}

uint64_t allocatedSum(const std::vector<InsightRow>& rows) {
    uint64_t sum = 0;
    for (const InsightRow& row : rows) sum += row.size.allocated;
    return sum;
}

// A null display, a kind that is not in the map and a null list all give the same empty list. It
// is static because the result is a reference: a local vector would be gone when the caller reads
// it.
const std::vector<InsightRow>& rowsOf(const InsightDisplay* display, InsightKind kind) {
    static const std::vector<InsightRow> none;
    if (!display) return none;
    const auto found = display->rows.find(kind);
    return found == display->rows.end() || !found->second ? none : *found->second;
}

// Leaves total unset until there is a display, so a card still waiting differs from one that found
// nothing, whose total is 0. Only groups labelled safeToRebuild count; groups marked reviewFirst
// add neither bytes nor items.
InsightCardModel clutterCard(const InsightDisplay* display, bool binary) {
    InsightCardModel card;
    card.id = InsightKind::developerClutter;
    card.badge = ClutterLabel::safeToRebuild;
    // Pointers, not copies: the cards are made on the GUI thread, and the groups hold every match.
    std::vector<const ClutterGroup*> safe;
    if (display && display->clutterGroups)
        for (const ClutterGroup& group : *display->clutterGroups)
            if (group.label == ClutterLabel::safeToRebuild) safe.push_back(&group);
    size_t count = 0;
    // Counts rows, not groups, so groups without rows still lead to the empty card below.
    for (const ClutterGroup* group : safe) count += group->rows.size();
    if (!display) {
        card.subtitle = sentence(workingItOut);
        return card;
    }
    uint64_t total = 0;
    for (const ClutterGroup* group : safe) total += allocatedSum(group->rows);
    card.total = total;
    if (count == 0) {
        card.subtitle = sentence("Nothing safe to rebuild found");
        card.valueText = tr("None");
        return card;
    }
    card.subtitle = sentence("%1 safe to rebuild", {countText(int64_t(count), tr("item"), tr("items"))});
    // clutterListsOf sorts the groups by falling total, so the first three kept here are the
    // largest.
    for (size_t index = 0; index < safe.size() && index < 3; ++index)
        card.chips.push_back(safe[index]->rule + QLatin1Char(' ') + formatByteCount(allocatedSum(safe[index]->rows), binary));
    return card;
}

// The phase decides before the results do: unless it is done, duplicates is not read and the card
// has no total. Only notChecked and failed offer an action, as the other phases have a check under
// way, ahead or behind them.
InsightCardModel duplicatesCard(const DuplicateDisplay* duplicates, const DuplicatesPhase& phase, bool binary) {
    InsightCardModel card;
    card.id = InsightKind::duplicates;
    using Case = DuplicatesPhase::Case;
    switch (phase.kind) {
    case Case::checking: card.subtitle = sentence("Checking for identical files…"); return card;
    case Case::waitingForScan: card.subtitle = sentence("Checked once the scan finishes"); return card;
    case Case::notChecked:
        card.subtitle = sentence("Checking reads files that share a size, which can take a while on a big drive.");
        card.valueText = tr("Not checked");
        card.action = tr("Check for Duplicates");
        return card;
    case Case::failed:
        card.subtitle = sentence("Couldn't be checked");
        card.action = tr("Check for Duplicates");
        return card;
    case Case::done: break;
    }
    // Done without results reads as no groups, and the card's total then stays unset. Where
    // duplicates is given, its groups pointer must be set, as duplicateDisplay does.
    const size_t count = duplicates ? duplicates->groups->size() : 0;
    const uint64_t total = duplicates ? duplicates->total : 0;
    if (duplicates) card.total = total;
    if (count == 0) {
        card.subtitle = sentence("No identical files found");
        card.valueText = tr("None");
        return card;
    }
    const QString groups = countText(int64_t(count), tr("group"), tr("groups"));
    // Groups can exist with nothing to gain: three groups whose estimatedFreed is 0 each add up to
    // a total of 0 and take the second sentence, yet still get their chips below.
    if (total > 0) {
        card.subtitle = sentence("%1 of identical files", {groups});
    } else {
        card.subtitle = sentence("%1 of identical files, but the copies share storage", {groups});
        card.valueText = tr("Little to free");
    }
    // count is above 0 here, so duplicates cannot be null. The chips follow the order the groups
    // are stored in; no sort is applied here.
    for (size_t index = 0; index < count && index < 3; ++index) {
        const DuplicateGroupRow& group = (*duplicates->groups)[index];
        card.chips.push_back(QString::fromStdString(group.name) + QLatin1Char(' ') +
                             formatByteCount(group.estimatedFreed, binary));
    }
    return card;
}

// Both sentences with results quote the limits from the settings, the size in the chosen units, so
// the text changes with the settings even when the rows do not.
InsightCardModel forgottenCard(const InsightDisplay* display, const Tarnwick::InsightSettings& settings, bool binary) {
    InsightCardModel card;
    card.id = InsightKind::bigForgotten;
    if (!display) {
        card.subtitle = sentence(workingItOut);
        return card;
    }
    const std::vector<InsightRow>& rows = rowsOf(display, InsightKind::bigForgotten);
    const QString minimum = formatByteCount(settings.bigFileMinBytes, binary);
    const QString days = QString::number(settings.notOpenedDays);
    // Set before the empty check, so an empty result still carries a total of 0.
    card.total = allocatedSum(rows);
    if (rows.empty()) {
        card.subtitle = sentence("No files of at least %1 left unopened for %2 days", {minimum, days});
        card.valueText = tr("None");
        return card;
    }
    card.subtitle = sentence("At least %1 on disk, not opened for %2 days", {minimum, days});
    card.chips = nameChips(rows);
    return card;
}

// Works like forgottenCard, but takes no unit choice because its texts hold counts and days, no
// sizes.
InsightCardModel installersCard(const InsightDisplay* display, const Tarnwick::InsightSettings& settings) {
    InsightCardModel card;
    card.id = InsightKind::oldInstallers;
    if (!display) {
        card.subtitle = sentence(workingItOut);
        return card;
    }
    const std::vector<InsightRow>& rows = rowsOf(display, InsightKind::oldInstallers);
    const QString days = QString::number(settings.installerMinAgeDays);
    card.total = allocatedSum(rows);
    if (rows.empty()) {
        card.subtitle = sentence("No installers older than %1 days", {days});
        card.valueText = tr("None");
        return card;
    }
    card.subtitle =
        sentence("%1 older than %2 days", {countText(int64_t(rows.size()), tr("installer"), tr("installers")), days});
    card.chips = nameChips(rows);
    return card;
}

} // namespace

// The order of the cards is fixed here. Both result pointers may be null, which the cards handle
// themselves; the duplicates card depends on the phase and not on display.
std::vector<InsightCardModel> cards(const InsightDisplay* display, const DuplicateDisplay* duplicates,
                                    const DuplicatesPhase& phase, const AppSettings& settings) {
    const bool binary = settings.useBinaryUnits;
    return {clutterCard(display, binary), duplicatesCard(duplicates, phase, binary),
            forgottenCard(display, settings.insights, binary), installersCard(display, settings.insights)};
}

} // namespace Sondrel::InsightMapper
