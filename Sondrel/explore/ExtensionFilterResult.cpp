/*
 * Walks a scan tree below a folder to gather the nodes that match an extension or a file kind, and
 * turns them into a bounded, sorted list of rows with totals and display texts. Both searches keep
 * a stack of pending nodes, collect ids and a byte total, and hand these to fromMatches, which
 * picks and sorts the rows; the search then adds the scope name. The extension walk reads the
 * tree's columns directly and descends into matching folders, whereas the kind walk asks the
 * classifier and stops at packages. A stop request empties the matches, so no partial list is
 * passed on.
 */
#include "Sondrel/explore/ExtensionFilterResult.h"

#include <algorithm>
#include <tuple>

#include <QCoreApplication>

#include "Sondrel/explore/FileKindTitle.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/CountText.h"
#include "Tarnwick/classify/FileKindClassifier.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/text/CaseMapping.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

using Tarnwick::FileKind;
using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;

namespace {

// A walk over fewer nodes than this does not look at the stop token while it runs, so each search
// asks once more after its loop.
constexpr uint32_t stopCheckInterval = 4096;

// Whether the lowercased name ends with `suffix` (already lowercase). Names are compared from their end:
// an ASCII tail lowercases byte for byte whatever comes before it, so only a name whose non-ASCII part
// reaches into the compared bytes is lowercased as a whole.
bool lowercasedEndsWith(std::string_view name, std::string_view suffix) {
    // Index just past the byte compared next. With the suffix ".zip", "A.ZIP" matches after four
    // steps, "zip" runs out of bytes and fails, and a file named just ".zip" matches as well.
    size_t at = name.size();
    for (size_t left = suffix.size(); left > 0; --left) {
        if (at == 0) return false;
        auto byte = static_cast<unsigned char>(name[at - 1]);
        if (byte >= 0x80) return Tarnwick::text::lowercased(name).ends_with(suffix);
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
        if (byte != static_cast<unsigned char>(suffix[left - 1])) return false;
        --at;
    }
    return true;
}

// Children still to visit: a run of consecutive ids, and whether they lie inside a match.
struct PendingRun {
    int32_t first;
    // Exclusive: the run covers first up to end - 1.
    int32_t end;
    bool insideMatch;
};

// Node 0 is the root. A missing name is what makes heading() and emptyMessage() speak of the whole
// scan.
std::optional<std::string> scopeNameOf(const ScanTree& tree, int32_t scope) {
    if (scope == 0) return std::nullopt;
    return tree.name(scope);
}

} // namespace

// Dots go last, after trimming, so " ..Tar.GZ " gives "tar.gz". Blank text or dots alone give an
// empty string, for which the search skips its walk.
std::string ExtensionFilterResult::cleanedExtension(std::string_view typed) {
    const QString trimmed = QString::fromUtf8(Tarnwick::text::repairedUtf8(typed)).trimmed();
    std::string lower = Tarnwick::text::lowercased(trimmed.toStdString());
    const size_t firstKept = lower.find_first_not_of('.');
    return firstKept == std::string::npos ? std::string() : lower.substr(firstKept);
}

ExtensionFilterResult ExtensionFilterResult::search(std::string_view typed, const ScanTree& tree,
                                                    std::optional<int32_t> scope, std::stop_token stop) {
    std::string extension = cleanedExtension(typed);
    const int32_t from = scope.value_or(0);
    std::vector<int32_t> matches;
    uint64_t total = 0;
    if (!extension.empty()) {
        // The dot keeps "zip" from matching a file called "gunzip".
        const std::string suffix = "." + extension;
        const ScanTree::ColumnViews columns = tree.columns();
        const auto nameOf = [&](int32_t node) {
            // Names lie back to back in one byte array, and each ends where the next begins, so
            // the offsets need one entry more than there are nodes.
            const uint32_t start = columns.nameOffsets[size_t(node)];
            return std::string_view(reinterpret_cast<const char*>(columns.nameBytes.data()) + start,
                                    columns.nameOffsets[size_t(node) + 1] - start);
        };
        // A node's children have the consecutive ids from firstChild[node] up to, but not
        // including, firstChild[node + 1]. Starting with the scope's children keeps the scope
        // itself out of the matches.
        std::vector<PendingRun> pending{{columns.firstChild[size_t(from)], columns.firstChild[size_t(from) + 1], false}};
        uint32_t sinceCheck = 0;
        bool stopped = false;
        while (!pending.empty() && !stopped) {
            const PendingRun run = pending.back();
            pending.pop_back();
            for (int32_t node = run.first; node < run.end; ++node) {
                if (++sinceCheck == stopCheckInterval) {
                    sinceCheck = 0;
                    if (stop.stop_requested()) {
                        // The break leaves only the inner loop; this flag ends the outer one.
                        stopped = true;
                        break;
                    }
                }
                const bool match = !columns.storedFlags[size_t(node)].contains(NodeFlags::hardLink) &&
                                   lowercasedEndsWith(nameOf(node), suffix);
                if (match) {
                    matches.push_back(node);
                    // A match inside another match was counted with it.
                    if (!run.insideMatch) total += columns.allocated[size_t(node)];
                }
                const int32_t childrenEnd = columns.firstChild[size_t(node) + 1];
                // Matching folders are entered too. If a 10 MB folder a.zip holds a 3 MB b.zip,
                // both are matches, but the total grows by 10 MB only, because the flag travels
                // down with the children's run.
                if (childrenEnd > columns.firstChild[size_t(node)])
                    pending.push_back({columns.firstChild[size_t(node)], childrenEnd, run.insideMatch || match});
            }
        }
        if (stop.stop_requested()) matches.clear();
    }
    ExtensionFilterResult result = fromMatches(matches, total, tree, std::move(extension), std::nullopt, stop);
    if (!stop.stop_requested()) result.scopeName = scopeNameOf(tree, from);
    return result;
}

ExtensionFilterResult ExtensionFilterResult::search(FileKind kind, const ScanTree& tree, std::optional<int32_t> scope,
                                                    const Tarnwick::FileKindClassifier& classifier,
                                                    std::stop_token stop) {
    int32_t named = scope.value_or(0);
    std::vector<int32_t> pending;
    // Inside a package the outermost package is what is searched: as one item.
    std::vector<int32_t> chain = tree.ancestors(named);
    // With the scope last in the chain, a scope that is itself a package is found too, while a
    // package further out wins. This relies on ancestors() listing nodes from the root downwards.
    chain.push_back(named);
    const auto package = std::ranges::find_if(
        chain, [&](int32_t node) { return tree.flags(node).contains(NodeFlags::package); });
    if (package != chain.end()) {
        named = *package;
        // The package is queued instead of its children, so there is at most one match. Since
        // named now points to the package, the scope name fits what was searched.
        pending.push_back(named);
    } else {
        for (const int32_t child : tree.children(named)) pending.push_back(child);
    }

    const NodeFlags links{NodeFlags::symlink, NodeFlags::hardLink};
    std::vector<int32_t> matches;
    uint64_t total = 0;
    uint32_t sinceCheck = 0;
    while (!pending.empty()) {
        const int32_t node = pending.back();
        pending.pop_back();
        if (++sinceCheck == stopCheckInterval) {
            sinceCheck = 0;
            if (stop.stop_requested()) break;
        }
        const NodeFlags flags = tree.flags(node);
        // Tested first, so that a link is neither classified nor descended into.
        if (flags.intersects(links)) continue;
        const bool isPackage = flags.contains(NodeFlags::package);
        if (!flags.contains(NodeFlags::directory) || isPackage) {
            if (classifier.kind(tree.rawName(node), isPackage) == kind) {
                matches.push_back(node);
                // Only non-folders and packages match, and neither is entered, so no match can
                // contain another and sizes add up without the insideMatch flag of the extension
                // walk.
                total += tree.size(node).allocated;
            }
            continue;
        }
        for (const int32_t child : tree.children(node)) pending.push_back(child);
    }
    if (stop.stop_requested()) matches.clear();
    ExtensionFilterResult result = fromMatches(matches, total, tree, std::string(), kind, stop);
    if (!stop.stop_requested()) result.scopeName = scopeNameOf(tree, named);
    return result;
}

ExtensionFilterResult ExtensionFilterResult::fromMatches(std::span<const int32_t> matches, uint64_t totalAllocated,
                                                         const ScanTree& tree, std::string fileExtension,
                                                         std::optional<FileKind> kind, std::stop_token stop) {
    ExtensionFilterResult result;
    result.fileExtension = std::move(fileExtension);
    result.kind = kind;
    // A stopped search returns with just the extension or kind filled in; the count, total and
    // rows keep their defaults.
    if (stop.stop_requested()) return result;
    // Counts matches that get no row as well: 1,500 matches give a count of 1,500 and 1,000 rows.
    result.totalCount = static_cast<int64_t>(matches.size());
    result.totalAllocated = totalAllocated;

    const auto allocated = [&](int32_t node) { return tree.size(node).allocated; };
    std::vector<int32_t> kept(matches.begin(), matches.end());
    if (kept.size() > maxRows) {
        // Every match tied with the last row's size stays a candidate; the path decides among them.
        std::ranges::nth_element(kept, kept.begin() + (maxRows - 1), std::greater<>(), allocated);
        const uint64_t threshold = allocated(kept[maxRows - 1]);
        // After nth_element nothing behind the first maxRows is larger than the threshold, so this
        // test picks exactly the ties. With 1,500 matches, a threshold of 4096 and 30 more nodes
        // of that size behind it, 1,030 stay.
        const auto end = std::partition(kept.begin() + maxRows, kept.end(),
                                        [&](int32_t node) { return allocated(node) >= threshold; });
        kept.erase(end, kept.end());
    }

    struct Candidate {
        uint64_t allocated;
        std::string path;
        int32_t node;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(kept.size());
    for (const int32_t node : kept) candidates.push_back({allocated(node), tree.fullPath(node), node});
    // Comparing paths makes the order independent of the walk and of how nth_element and partition
    // shuffled equal sizes.
    const auto order = [](const Candidate& a, const Candidate& b) {
        if (a.allocated != b.allocated) return a.allocated > b.allocated;
        return a.path < b.path;
    };
    const size_t rowCount = std::min(candidates.size(), maxRows);
    std::partial_sort(candidates.begin(), candidates.begin() + ptrdiff_t(rowCount), candidates.end(), order);

    result.rows.reserve(rowCount);
    for (size_t index = 0; index < rowCount; ++index) {
        Candidate& candidate = candidates[index];
        const int32_t node = candidate.node;
        // The path is moved out of the candidate here, so the candidates can no longer be compared
        // by order afterwards.
        result.rows.emplace_back(tree.name(node), std::move(candidate.path), tree.generation(), tree.size(node),
                                 displayTags(tree.flags(node), candidate.allocated, false));
    }
    return result;
}

QString ExtensionFilterResult::heading() const {
    // The qualified call is needed because the local variable title is already in scope in its own
    // initializer and hides the function.
    const QString title =
        kind ? Sondrel::title(*kind) : QLatin1Char('.') + displayText(fileExtension);
    if (!scopeName) return title;
    // One arg() call with both values replaces the markers in a single pass, so a "%2" inside the
    // title is not taken for a marker.
    return QCoreApplication::translate("ExtensionFilterResult", "%1 in %2").arg(title, displayText(*scopeName));
}

QString ExtensionFilterResult::countText() const {
    // Qualified, since the member countText would otherwise hide the free function.
    return Sondrel::countText(totalCount, QCoreApplication::translate("ExtensionFilterResult", "item"),
                              QCoreApplication::translate("ExtensionFilterResult", "items"));
}

QString ExtensionFilterResult::emptyMessage() const {
    const char* context = "ExtensionFilterResult";
    // The kind decides first, as in heading(), because a search by kind leaves fileExtension
    // empty.
    if (kind) {
        return scopeName ? QCoreApplication::translate(context, "Nothing of this type in this folder.")
                         : QCoreApplication::translate(context, "Nothing of this type in this scan.");
    }
    return scopeName ? QCoreApplication::translate(context, "Nothing in this folder has that extension.")
                     : QCoreApplication::translate(context, "Nothing in this scan has that extension.");
}

} // namespace Sondrel
