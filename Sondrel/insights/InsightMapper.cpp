#include "Sondrel/insights/InsightMapper.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <QCoreApplication>
#include <QDateTime>
#include <QTime>
#include <QLocale>

#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Sondrel {

using Tarnwick::ClutterCaution;
using Tarnwick::ClutterLabel;
using Tarnwick::ClutterMatch;
using Tarnwick::FileTimestamp;
using Tarnwick::ScanTree;

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InsightMapper", text); }

// The month texts ("Mar 2024", and "Modified Mar 2024" for the largest files) of the local calendar
// month a time falls in.
struct Month {
    int64_t start = 0; // the month's first second
    int64_t end = 0;   // the next month's first second; no later than start when the zone rules cannot place it
    QString month;
    QString modified;

    bool isPlaced() const { return start < end; }

    static Month of(int64_t secondsSince1970) {
        const QDate date = QDateTime::fromSecsSinceEpoch(secondsSince1970).date();
        Month made{0, 0, InsightMapper::monthYearText(date), {}};
        made.modified = QCoreApplication::translate("InsightMapper", "Modified %1").arg(made.month);
        if (!date.isValid()) return made;
        const QDate first(date.year(), date.month(), 1);
        made.start = QDateTime(first, QTime(0, 0)).toSecsSinceEpoch();
        made.end = QDateTime(first.addMonths(1), QTime(0, 0)).toSecsSinceEpoch();
        // A time outside what dates can hold lands in no month.
        if (made.start > secondsSince1970 || secondsSince1970 >= made.end) made.end = made.start;
        return made;
    }
};

// Months by their first second.
using Months = std::map<int64_t, Month>;

const Month* monthHolding(const Months& months, int64_t secondsSince1970) {
    auto month = months.upper_bound(secondsSince1970);
    if (month == months.begin()) return nullptr;
    --month;
    return secondsSince1970 < month->second.end ? &month->second : nullptr;
}

// The months one mapping met. Converting a time to local time reads the zone's rules (and may look at
// the zone file), so it is done once per month met rather than once per row, and rows share the texts.
class MonthBook {
public:
    Month of(int64_t secondsSince1970) {
        const std::lock_guard lock(mutex_);
        if (const Month* known = monthHolding(months_, secondsSince1970)) return *known;
        Month made = Month::of(secondsSince1970);
        if (made.isPlaced()) months_.insert_or_assign(made.start, made);
        return made;
    }

private:
    std::mutex mutex_;
    Months months_;
};

// The months one stretch of rows met, in front of the mapping's book: its lock is taken once per
// month and stretch.
class MonthTexts {
public:
    explicit MonthTexts(MonthBook& book) : book_(book) {}

    const Month& of(int64_t secondsSince1970) {
        if (const Month* known = monthHolding(months_, secondsSince1970)) return *known;
        Month made = book_.of(secondsSince1970);
        if (!made.isPlaced()) {
            unplaced_ = std::move(made);
            return unplaced_;
        }
        return months_.insert_or_assign(made.start, std::move(made)).first->second;
    }

private:
    MonthBook& book_;
    Months months_;
    Month unplaced_;
};

int64_t wholeSeconds(InsightMapper::Clock::time_point time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

// Whole days from the time to `now`, 0 when the time is not before it.
int64_t daysBefore(const FileTimestamp& time, InsightMapper::Clock::time_point now) {
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const __int128 elapsed = __int128(sinceEpoch) - (__int128(time.seconds) * 1'000'000'000 + time.nanoseconds);
    const __int128 days = elapsed / (__int128(86'400) * 1'000'000'000);
    return days <= 0 ? 0 : int64_t(days);
}

// The detail sentences of one stretch of rows, each made once per date text or day count it joins:
// rows share them.
class DetailTexts {
public:
    explicit DetailTexts(MonthBook& months) : months_(months) {}

    const QString& modified(int64_t secondsSince1970) { return months_.of(secondsSince1970).modified; }

    const QString& forgotten(const Tarnwick::ForgottenItem& item, const PlatformWording& wording) {
        const QString date = item.lastUsed ? months_.of(wholeSeconds(*item.lastUsed)).month : QString();
        auto& made = item.usedModifiedFallback ? neverOpened_ : lastOpened_;
        auto [text, isNew] = made.try_emplace(date);
        if (isNew)
            text->second = item.usedModifiedFallback
                               ? tr("Modified %1, never opened as far as %2 knows").arg(date, wording.system)
                               : tr("Last opened %1").arg(date);
        return text->second;
    }

    const QString& daysOld(int64_t days) {
        auto [text, isNew] = ages_.try_emplace(days);
        if (isNew) text->second = tr("%1 days old").arg(days);
        return text->second;
    }

private:
    MonthTexts months_;
    std::unordered_map<QString, QString> lastOpened_, neverOpened_;
    std::unordered_map<int64_t, QString> ages_;
};

InsightRow rowOf(const ScanTree& tree, int32_t node) {
    return InsightRow(tree.name(node), tree.fullPath(node), tree.generation(), tree.size(node),
                      displayTags(tree.flags(node), tree.size(node).allocated, false));
}

void fillRow(InsightRow& row, const ScanTree& tree, int32_t node, std::string path) {
    row = InsightRow(tree.name(node), std::move(path), tree.generation(), tree.size(node),
                     displayTags(tree.flags(node), tree.size(node).allocated, false));
}

// Long lists are made by a few threads side by side. A row costs mostly fresh memory for its strings
// and the walk up the tree for its path, and both go as fast again with every thread that shares them.
constexpr size_t rowsPerPiece = 16'384;
constexpr size_t maxThreads = 4;

size_t helpersFor(size_t rowCount) {
    if (rowCount < 4 * rowsPerPiece) return 0;
    return std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), maxThreads) - 1;
}

size_t piecesOf(size_t count) { return (count + rowsPerPiece - 1) / rowsPerPiece; }

// Calls work(begin, end) for consecutive stretches of [0, count), on the team's threads.
void inPieces(size_t count, Tarnwick::WorkTeam& team, const std::function<void(size_t, size_t)>& work) {
    team.run(piecesOf(count), [&](size_t piece) {
        const size_t begin = piece * rowsPerPiece;
        work(begin, std::min(count, begin + rowsPerPiece));
    });
}

// A list of a million rows is a fresh block of some hundred megabytes: small pages would each cost a fault.
std::vector<InsightRow> emptyRows(size_t count, Tarnwick::WorkTeam& team) {
    std::vector<InsightRow> rows;
    rows.reserve(count);
    const size_t bytes = rows.capacity() * sizeof(InsightRow);
    Tarnwick::HugePageBlocks::adviseWithin(rows.data(), bytes);
    // The block's pages are backed side by side; making the rows then only writes them.
    const size_t stretch = rowsPerPiece * sizeof(InsightRow);
    team.run((bytes + stretch - 1) / stretch, [&](size_t piece) {
        const size_t begin = piece * stretch;
        Tarnwick::HugePageBlocks::backWithin(reinterpret_cast<std::byte*>(rows.data()) + begin,
                                             std::min(bytes - begin, stretch));
    });
    rows.resize(count);
    return rows;
}

uint64_t allocatedSum(const std::vector<InsightRow>& rows) {
    uint64_t sum = 0;
    for (const InsightRow& row : rows) sum += row.size.allocated;
    return sum;
}

// Code point order after canonical normalisation.
bool canonicallyBefore(const std::string& a, const std::string& b) {
    return Tarnwick::text::canonicalForm(a) < Tarnwick::text::canonicalForm(b);
}

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct GroupKey {
    std::string_view rule; // the id of a rule in the match list, which outlives the grouping
    std::optional<ClutterCaution> caution;
    bool operator==(const GroupKey&) const = default;
};

struct GroupKeyHash {
    size_t operator()(const GroupKey& key) const {
        const size_t caution = key.caution ? size_t(*key.caution) + 1 : 0;
        return std::hash<std::string_view>{}(key.rule) * 31 + caution;
    }
};

// A group is gathered as positions in the match list; its rows are made once its order is known.
struct GroupBeingBuilt {
    const ClutterMatch* first;
    std::vector<size_t> members;
    uint64_t total = 0;
};

ClutterGroup headingOf(const ClutterMatch& match) {
    const QString name = QString::fromStdString(match.rule.name);
    ClutterGroup group;
    if (match.caution == ClutterCaution::installedTool) {
        group.rule = tr("%1 of installed tools").arg(name);
        group.label = ClutterLabel::reviewFirst;
        group.explanation = tr("Part of an installed tool: deleting it breaks the tool until you reinstall it.");
    } else if (match.caution == ClutterCaution::syncedFolder) {
        group.rule = tr("%1 in synced folders").arg(name);
        group.label = ClutterLabel::reviewFirst;
        group.explanation = tr("In a synced folder: deleting it here also deletes it from the cloud.");
    } else {
        group.rule = name;
        group.label = match.rule.label;
        group.explanation = QString::fromStdString(match.rule.explanation);
    }
    return group;
}

// The developer-clutter groups in display order, and their rows concatenated in that order.
struct ClutterLists {
    std::vector<ClutterGroup> groups;
    std::vector<InsightRow> rows;
};

ClutterLists clutterListsOf(const std::vector<ClutterMatch>& matches, const ScanTree& tree, Tarnwick::WorkTeam& team) {
    std::unordered_map<GroupKey, size_t, GroupKeyHash> index;
    std::vector<GroupBeingBuilt> building;
    std::vector<uint64_t> sizes;
    sizes.reserve(matches.size());
    for (size_t position = 0; position < matches.size(); ++position) {
        const ClutterMatch& match = matches[position];
        const auto [at, isNew] = index.try_emplace(GroupKey{match.rule.id, match.caution}, building.size());
        if (isNew) building.push_back({&match, {}, 0});
        GroupBeingBuilt& group = building[at->second];
        sizes.push_back(tree.size(match.node).allocated);
        group.members.push_back(position);
        group.total += sizes.back();
    }
    const auto cautionText = [](const GroupBeingBuilt& group) {
        return group.first->caution ? std::string(rawValue(*group.first->caution)) : std::string();
    };
    std::ranges::stable_sort(building, [&](const GroupBeingBuilt& a, const GroupBeingBuilt& b) {
        if (a.total != b.total) return a.total > b.total;
        if (a.first->rule.id != b.first->rule.id) return canonicallyBefore(a.first->rule.id, b.first->rule.id);
        return cautionText(a) < cautionText(b);
    });

    // Sizes are rounded to blocks, so ties are common: each path is normalised once, not per comparison,
    // and only when it is not plain ASCII, which is its own canonical form.
    std::vector<std::string> paths(matches.size());
    std::vector<std::string> canonical(matches.size());
    inPieces(matches.size(), team, [&](size_t begin, size_t end) {
        for (size_t position = begin; position < end; ++position) {
            paths[position] = tree.fullPath(matches[position].node);
            if (!isAscii(paths[position])) canonical[position] = Tarnwick::text::canonicalForm(paths[position]);
        }
    });
    const auto orderText = [&](size_t position) -> std::string_view {
        return canonical[position].empty() ? paths[position] : canonical[position];
    };

    // Each match's place in the list is found first; the rows are then made in the order of the
    // matches, which reads the tree front to back rather than at random.
    team.run(building.size(), [&](size_t group) {
        std::ranges::stable_sort(building[group].members, [&](size_t a, size_t b) {
            if (sizes[a] != sizes[b]) return sizes[a] > sizes[b];
            return orderText(a) < orderText(b);
        });
    });
    std::vector<size_t> places(matches.size());
    size_t next = 0;
    for (const GroupBeingBuilt& built : building)
        for (const size_t position : built.members) places[position] = next++;
    ClutterLists lists;
    lists.rows = emptyRows(matches.size(), team);
    inPieces(matches.size(), team, [&](size_t begin, size_t end) {
        for (size_t position = begin; position < end; ++position) {
            const ClutterMatch& match = matches[position];
            InsightRow& row = lists.rows[places[position]];
            fillRow(row, tree, match.node, std::move(paths[position]));
            const bool safe = !match.caution && match.rule.label == ClutterLabel::safeToRebuild;
            row.tags.push_front(safe ? ItemTag::safeToRebuild : ItemTag::reviewFirst);
        }
    });
    lists.groups.reserve(building.size());
    for (const GroupBeingBuilt& built : building) lists.groups.push_back(headingOf(*built.first));
    // Each group copies its stretch of the list, the large ones side by side.
    std::vector<size_t> starts{0};
    for (const GroupBeingBuilt& built : building) starts.push_back(starts.back() + built.members.size());
    team.run(building.size(), [&](size_t group) {
        const auto first = lists.rows.begin() + std::ptrdiff_t(starts[group]);
        lists.groups[group].rows.assign(first, lists.rows.begin() + std::ptrdiff_t(starts[group + 1]));
    });
    return lists;
}

// The rows of the nodes in order, each finished by finish(row, index, texts) with the texts of its piece.
template <class Finish>
std::vector<InsightRow> rowsOf(const std::vector<int32_t>& nodes, const ScanTree& tree, Tarnwick::WorkTeam& team,
                               MonthBook& months, const Finish& finish) {
    std::vector<InsightRow> rows = emptyRows(nodes.size(), team);
    inPieces(nodes.size(), team, [&](size_t begin, size_t end) {
        DetailTexts texts(months);
        for (size_t index = begin; index < end; ++index) {
            fillRow(rows[index], tree, nodes[index], tree.fullPath(nodes[index]));
            finish(rows[index], index, texts);
        }
    });
    return rows;
}

std::vector<InsightRow> plainRows(const std::vector<int32_t>& nodes, const ScanTree& tree, Tarnwick::WorkTeam& team,
                                  MonthBook& months) {
    return rowsOf(nodes, tree, team, months, [](InsightRow&, size_t, DetailTexts&) {});
}

std::vector<InsightRow> byTypeRows(const Tarnwick::InsightsReport& report, const ScanTree& tree) {
    std::vector<InsightRow> rows;
    for (const Tarnwick::ItemCategory category : Tarnwick::allItemCategories) {
        const auto entry = report.byCategory.find(category);
        if (entry == report.byCategory.end() || entry->second.allocated == 0) continue;
        const std::string name = displayName(category).toStdString();
        rows.push_back(InsightRow{name, std::string(), tree.generation(), entry->second, {}, std::nullopt});
    }
    std::ranges::stable_sort(rows, std::greater<>(), [](const InsightRow& row) { return row.size.allocated; });
    return rows;
}

} // namespace

uint64_t clutterTotal(const std::vector<ClutterGroup>& groups, ClutterLabel label) {
    uint64_t total = 0;
    for (const ClutterGroup& group : groups)
        if (group.label == label) total += allocatedSum(group.rows);
    return total;
}

namespace InsightMapper {

QString monthYearText(QDate date) { return QLocale().toString(date, QStringLiteral("MMM yyyy")); }

std::optional<QString> simulatorRuntimeName(std::string_view path) {
    static constexpr std::string_view marker = "/System/Library/AssetsV2/com_apple_MobileAsset_";
    static constexpr std::string_view suffix = "SimulatorRuntime";
    // Every largest file is asked: a skipping search reads a fraction of each path's bytes.
    static const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    const auto found = std::search(path.begin(), path.end(), searcher);
    if (found == path.end()) return std::nullopt;
    std::string_view component = path.substr(size_t(found - path.begin()) + marker.size());
    component = component.substr(0, component.find('/'));
    if (!component.ends_with(suffix) || component.size() == suffix.size()) return std::nullopt;
    const std::string_view platform = component.substr(0, component.size() - suffix.size());
    if (platform == "xrOS") return QStringLiteral("visionOS");
    return QString::fromUtf8(platform.data(), qsizetype(platform.size()));
}

InsightDisplay display(std::shared_ptr<const Tarnwick::InsightsReport> unfilteredReport,
                       const Tarnwick::InsightSettings& settings,
                       const ScanTree& tree, Clock::time_point now, const PlatformWording& wording) {
    InsightDisplay result;
    result.all = std::move(unfilteredReport);
    const Tarnwick::InsightsReport& unfiltered = *result.all;
    result.report =
        unfiltered.filtered(settings.forgottenInclude, settings.emptyFoldersInclude, settings.largestInclude);
    const Tarnwick::InsightsReport& report = result.report;
    const size_t rowCount = report.clutter.size() + report.bigForgotten.size() + report.largestFiles.size() +
                            report.oldInstallers.size() + report.emptyFolders.size() + report.zeroByteFiles.size();
    Tarnwick::WorkTeam team(helpersFor(rowCount));
    MonthBook months;

    ClutterLists clutter = clutterListsOf(report.clutter, tree, team);
    result.clutterGroups = sharedGroups(std::move(clutter.groups));

    std::vector<int32_t> forgottenNodes;
    forgottenNodes.reserve(report.bigForgotten.size());
    for (const Tarnwick::ForgottenItem& item : report.bigForgotten) forgottenNodes.push_back(item.node);
    std::vector<InsightRow> forgotten =
        rowsOf(forgottenNodes, tree, team, months, [&](InsightRow& row, size_t index, DetailTexts& texts) {
            row.detail = texts.forgotten(report.bigForgotten[index], wording);
        });

    std::vector<InsightRow> largest =
        rowsOf(report.largestFiles, tree, team, months, [&](InsightRow& row, size_t index, DetailTexts& texts) {
            const QString& modified = texts.modified(tree.modified(report.largestFiles[index]).seconds);
            const auto runtime = simulatorRuntimeName(row.path());
            row.detail = runtime ? tr("%1 Simulator runtime · %2").arg(*runtime, modified) : modified;
        });

    std::vector<InsightRow> installers =
        rowsOf(report.oldInstallers, tree, team, months, [&](InsightRow& row, size_t index, DetailTexts& texts) {
            row.detail = texts.daysOld(daysBefore(tree.modified(report.oldInstallers[index]), now));
        });

    std::vector<InsightRow> categories = byTypeRows(report, tree);

    using enum InsightKind;
    result.totals = {
        {developerClutter, InsightTotal::bytes(clutterTotal(*result.clutterGroups, ClutterLabel::safeToRebuild))},
        {bigForgotten, InsightTotal::bytes(allocatedSum(forgotten))},
        {largestFiles, InsightTotal::bytes(allocatedSum(largest))},
        {oldInstallers, InsightTotal::bytes(allocatedSum(installers))},
        {byType, InsightTotal::bytes(allocatedSum(categories))},
        {emptyFolders, InsightTotal::count(int64_t(report.emptyFolders.size()))},
    };
    result.rows = {
        {developerClutter, sharedRows(std::move(clutter.rows))},
        {bigForgotten, sharedRows(std::move(forgotten))},
        {largestFiles, sharedRows(std::move(largest))},
        {oldInstallers, sharedRows(std::move(installers))},
        {byType, sharedRows(std::move(categories))},
        {emptyFolders, sharedRows(plainRows(report.emptyFolders, tree, team, months))},
    };
    result.emptyFiles = sharedRows(plainRows(report.zeroByteFiles, tree, team, months));

    if (!unfiltered.largestInSystem.empty())
        for (const int32_t node : unfiltered.largestFiles) {
            if (!unfiltered.largestInSystem.contains(node)) continue;
            ++result.largestLeftOut.count;
            result.largestLeftOut.bytes += tree.size(node).allocated;
        }
    return result;
}

DuplicateDisplay duplicateDisplay(const Tarnwick::DuplicateReport& report, const ScanTree& tree) {
    DuplicateDisplay result;
    result.report = report;
    const auto latest = [&](const std::vector<int32_t>& members) {
        std::optional<FileTimestamp> newest;
        for (const int32_t member : members)
            if (!newest || tree.modified(member) > *newest) newest = tree.modified(member);
        return newest;
    };
    const auto copy = [&](int32_t member, bool synced) {
        InsightRow row = rowOf(tree, member);
        ItemTagList tags{ItemTag::duplicate};
        if (synced) tags.push_back(ItemTag::synced);
        for (const ItemTag tag : row.tags) tags.push_back(tag);
        row.tags = tags;
        return row;
    };

    std::vector<DuplicateGroupRow> groups;
    groups.reserve(report.groups.size());
    for (const Tarnwick::DuplicateGroup& group : report.groups) {
        DuplicateGroupRow row;
        row.id = group.id.hex();
        row.name = tree.name(group.members.front());
        row.sizePerCopy = group.sizePerCopy;
        for (const int32_t member : group.members) row.copies.push_back(copy(member, group.syncedMembers.contains(member)));
        row.estimatedFreed = group.duplicateAllocated;
        row.hasSharedStorage = group.hasSharedStorage;
        row.isVerified = true;
        row.modified = latest(group.members);
        result.total += group.duplicateAllocated;
        result.identicalItems.insert(group.members.begin(), group.members.end());
        groups.push_back(std::move(row));
    }
    result.possible.reserve(report.possible.size());
    for (const Tarnwick::PossibleDuplicateGroup& group : report.possible) {
        DuplicateGroupRow row;
        row.id = "possible:" + (group.members.empty() ? std::string() : tree.fullPath(group.members.front()));
        row.name = group.name;
        row.sizePerCopy = group.size;
        for (const int32_t member : group.members) row.copies.push_back(copy(member, false));
        row.isVerified = false;
        row.modified = latest(group.members);
        result.possible.push_back(std::move(row));
    }
    std::vector<InsightRow> copies;
    for (const std::vector<DuplicateGroupRow>* list : {&groups, &result.possible})
        for (const DuplicateGroupRow& group : *list) copies.insert(copies.end(), group.copies.begin(), group.copies.end());
    result.copies = sharedRows(std::move(copies));
    result.groups = std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(groups));
    return result;
}

} // namespace InsightMapper

} // namespace Sondrel
