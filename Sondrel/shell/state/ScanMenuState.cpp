/*
 * Turns the active root, the saved scans and the volumes into the contents of the scan menu.
 * make() goes through the saved scans first, collecting choices and identity keys, because the
 * later steps depend on them: the active root is added if no saved scan matched it, and a volume
 * is listed only if its key was not collected.
 */
#include "Sondrel/shell/state/ScanMenuState.h"

#include <unordered_set>

#include <QTextBoundaryFinder>

namespace Sondrel {

namespace {

constexpr qsizetype shortenedFrom = 25;
constexpr qsizetype headLength = 11;
constexpr qsizetype tailLength = 12;

// The offsets at which the grapheme clusters of `text` begin, and its length at the end.
std::vector<qsizetype> graphemeStarts(const QString& text) {
    std::vector<qsizetype> starts{0};
    if (text.isEmpty()) return starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at offset 0, which is already in the list, and gives -1 after the end of
    // the text.
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) starts.push_back(at);
    return starts;
}

// A volume must map to the same kind of root as its saved scan for the identity keys to match, so
// the startup disk has its own case.
Tarnwick::ScanRoot volumeRoot(const Tarnwick::VolumeInfo& volume) {
    if (volume.isStartup) return Tarnwick::ScanRoot::startupDisk();
    return Tarnwick::ScanRoot::volume(volume.path, volume.id);
}

QString fromBytes(const std::string& bytes) { return QString::fromStdString(bytes); }

} // namespace

QString ScanMenuState::shortTitle(const QString& full) {
    const std::vector<qsizetype> starts = graphemeStarts(full);
    // `starts` holds one boundary more than there are graphemes: the end of the text.
    const qsizetype count = static_cast<qsizetype>(starts.size()) - 1;
    if (count < shortenedFrom) return full;
    const qsizetype headEnd = starts[static_cast<std::size_t>(headLength)];
    // With 30 graphemes the tail starts at number 18, so 11, the ellipsis and 12 make 24. Cutting
    // at grapheme starts keeps combined characters whole.
    const qsizetype tailStart = starts[static_cast<std::size_t>(count - tailLength)];
    return full.left(headEnd) + QChar(0x2026) + full.mid(tailStart);
}

std::optional<ScanMenuState> ScanMenuState::make(const Inputs& inputs) {
    if (!inputs.activeRoot) return std::nullopt;
    const Tarnwick::ScanRoot& active = *inputs.activeRoot;
    ScanMenuState state;
    state.fullTitle = inputs.displayName ? inputs.displayName(active) : QString();
    state.title = shortTitle(state.fullTitle);
    std::unordered_set<std::string> savedKeys;
    bool anyCurrent = false;
    for (const Tarnwick::SavedScanSummary& summary : inputs.savedScans) {
        const bool current = summary.root == active;
        anyCurrent = anyCurrent || current;
        state.choices.push_back({summary.root, inputs.displayName ? inputs.displayName(summary.root) : QString(), current});
        savedKeys.insert(summary.root.identityKey());
    }
    // An active root without a saved scan still gets a choice, placed first and marked current.
    if (!anyCurrent) state.choices.insert(state.choices.begin(), Choice{active, state.fullTitle, true});
    for (const Tarnwick::VolumeInfo& volume : inputs.volumes)
        if (!savedKeys.contains(volumeRoot(volume).identityKey())) state.drives.push_back({fromBytes(volume.id), fromBytes(volume.name)});
    state.busy = inputs.hasScanner && inputs.scanning;
    state.canScan = inputs.hasScanner;
    return state;
}

} // namespace Sondrel
