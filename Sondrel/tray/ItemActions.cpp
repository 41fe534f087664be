/*
 * Carries out the user's actions on one scanned item, stopping them when the scan is offline or
 * the item on disk no longer matches the tree. Previewing and opening share a chain of callbacks:
 * clear checks the item and follows a link, contentsNeedConsent looks below folders, askConsent
 * puts the question, and checkAgain repeats the checks before the URL is used. Steps that may
 * finish later hold the tree by shared pointer and watch this object through a QPointer, so an
 * answer that arrives after its destruction is dropped.
 */
#include "Sondrel/tray/ItemActions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QPointer>

#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/Executor.h"
#include "Tarnwick/model/values/BirthTime.h"
#include "Sondrel/tray/CloudConsentPresenting.h"
#include "Sondrel/tray/CloudProviderName.h"
#include "Sondrel/tray/QuickLookPresenting.h"
#include "Sondrel/shell/system/WorkspaceOpening.h"
#include "Sondrel/tray/CloudConsentScope.h"
#include "Sondrel/tray/FileUrl.h"

namespace Sondrel {

using Tarnwick::NodeFlags;

namespace {

bool isPlainFile(NodeFlags flags) {
    return !flags.intersects(NodeFlags{NodeFlags::directory, NodeFlags::symlink, NodeFlags::special});
}

// The order decides when several flags are set: a directory wins over a symlink, and a symlink
// over a special file.
Tarnwick::EntryKind kindOf(NodeFlags flags) {
    if (flags.contains(NodeFlags::directory)) return Tarnwick::EntryKind::directory;
    if (flags.contains(NodeFlags::symlink)) return Tarnwick::EntryKind::symlink;
    if (flags.contains(NodeFlags::special)) return Tarnwick::EntryKind::special;
    return Tarnwick::EntryKind::file;
}

std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<InfoPanelModel::Date> birthTime(const std::string& path) {
    struct statx status{};
    // With AT_SYMLINK_NOFOLLOW a link reports its own birth time, not its target's, and
    // AT_NO_AUTOMOUNT keeps the query from mounting anything.
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME, &status) != 0) return std::nullopt;
    // statx can succeed on a file system that keeps no birth times, so the returned mask tells
    // whether the field was filled in.
    if (!(status.stx_mask & STATX_BTIME)) return std::nullopt;
    const auto born = Tarnwick::knownBirthTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    if (!born) return std::nullopt;
    return InfoPanelModel::Date(std::chrono::duration_cast<InfoPanelModel::Date::duration>(
        std::chrono::seconds(born->seconds) + std::chrono::nanoseconds(born->nanoseconds)));
}

InfoPanelModel::Date dateOf(Tarnwick::FileTimestamp time) {
    // Both parts are added before the cast, so 5 s and 250000000 ns become 5.25 s, as finely as
    // Date can hold it.
    return InfoPanelModel::Date(std::chrono::duration_cast<InfoPanelModel::Date::duration>(
        std::chrono::seconds(time.seconds) + std::chrono::nanoseconds(time.nanoseconds)));
}

} // namespace

ItemActions::ItemActions(Callbacks callbacks, QObject* parent) : QObject(parent), callbacks_(std::move(callbacks)) {}

ItemActions::~ItemActions() = default;

QString ItemActions::couldNotOpenText() const { return tr("%1 couldn't open this item.").arg(callbacks_.wording.systemTitle); }
QString ItemActions::revealFailedText() { return tr("No file manager could show this item."); }
QString ItemActions::fileInTerminalText() { return tr("A terminal opens folders, and this is a file."); }
QString ItemActions::noTerminalText() { return tr("No terminal program was found."); }
QString ItemActions::terminalFailedText() { return tr("The terminal couldn't open this folder."); }

bool ItemActions::offline() const { return callbacks_.isOffline && callbacks_.isOffline(); }

// An empty result means the item still matches the scan; otherwise it holds the outcome that the
// caller should report.
std::optional<ActionOutcome> ItemActions::checkOnDisk(int32_t node, const Tarnwick::ScanTree& tree) const {
    const NodeFlags flags = tree.flags(node);
    const std::string path = tree.fullPath(node);
    Tarnwick::ItemValidator::RecordedItem item{path, tree.identity(node), kindOf(flags), 0, true, 0, std::nullopt};
    // Plain files alone bring their scanned size and modification time into the check; folders,
    // links and special files keep the values set above.
    if (isPlainFile(flags)) {
        const Tarnwick::FileTimestamp modified = tree.modified(node);
        item.size = tree.dataLength(node);
        item.isFolder = false;
        item.modifiedSeconds = modified.seconds;
        item.modifiedNanoseconds = modified.nanoseconds;
    }
    switch (callbacks_.validator.validate(item)) {
    case Tarnwick::ValidationOutcome::same: return std::nullopt;
    case Tarnwick::ValidationOutcome::missing: return ActionOutcome::of(ActionOutcome::Case::missing);
    case Tarnwick::ValidationOutcome::changed: break;
    }
    return ActionOutcome::of(ActionOutcome::Case::changedSinceScan);
}

void ItemActions::showInFinder(int32_t node, const Tarnwick::ScanTree& tree, Done done) {
    if (offline()) return done(ActionOutcome::of(ActionOutcome::Case::offline));
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, tree)) return done(*stop);
    if (!callbacks_.workspace) return done(ActionOutcome::failed(revealFailedText()));
    // The callback holds only `done` and uses a static text, so it does not depend on this object
    // still existing when the file manager answers. A link is shown at its own path, not at its
    // target.
    callbacks_.workspace->revealInFinder({fileUrlOfBytes(tree.fullPath(node))}, [done = std::move(done)](bool shown) {
        done(shown ? ActionOutcome::of(ActionOutcome::Case::done) : ActionOutcome::failed(revealFailedText()));
    });
}

void ItemActions::quickLook(int32_t node, Tree tree, Done done) {
    // The plain `this` in the callback is valid because clear runs it either within the call or
    // after finding through its QPointer that the object still exists.
    clear(node, tree, true, [this, done = std::move(done)](Cleared cleared) {
        if (cleared.stop) return done(*cleared.stop);
        if (callbacks_.quickLookPanel) callbacks_.quickLookPanel->show(cleared.url);
        done(ActionOutcome::of(ActionOutcome::Case::done));
    });
}

void ItemActions::open(int32_t node, Tree tree, Done done) {
    clear(node, tree, false, [this, done = std::move(done)](Cleared cleared) {
        if (cleared.stop) return done(*cleared.stop);
        // A missing workspace and a refused open end in the same failure text.
        if (!callbacks_.workspace || !callbacks_.workspace->open(cleared.url)) return done(ActionOutcome::failed(couldNotOpenText()));
        done(ActionOutcome::of(ActionOutcome::Case::done));
    });
}

ActionOutcome ItemActions::openInTerminal(int32_t node, const Tarnwick::ScanTree& tree) {
    if (offline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, tree)) return *stop;
    // A link to a folder counts as a file here; a package is a folder.
    if (!tree.flags(node).contains(NodeFlags::directory)) return ActionOutcome::failed(fileInTerminalText());
    if (!callbacks_.workspace) return ActionOutcome::failed(noTerminalText());
    const std::optional<QUrl> terminal = callbacks_.workspace->applicationURL(QStringLiteral("com.apple.Terminal"));
    // Finding no terminal and failing to start one are told apart, each with its own text.
    if (!terminal) return ActionOutcome::failed(noTerminalText());
    if (!callbacks_.workspace->openWithApplication({fileUrlOfBytes(tree.fullPath(node))}, *terminal))
        return ActionOutcome::failed(terminalFailedText());
    return ActionOutcome::of(ActionOutcome::Case::done);
}

ActionOutcome ItemActions::excludeFromScans(int32_t node, const Tarnwick::ScanTree& tree) {
    if (offline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, tree)) return *stop;
    const std::string path = tree.fullPath(node);
    // Without a way to ask, the action counts as cancelled, so no folder is excluded unasked.
    if (!callbacks_.confirmExclude || !callbacks_.confirmExclude(path)) return ActionOutcome::of(ActionOutcome::Case::cancelledByUser);
    // The question may have been open a long time.
    if (offline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, tree)) return *stop;
    if (callbacks_.addExclusion) callbacks_.addExclusion(path);
    return ActionOutcome::of(ActionOutcome::Case::done);
}

// Offline, only the tree is read: the creation date is not looked up, the residency is unknown and
// changedSinceScan is false. That false can therefore mean "not checked" as well as "unchanged".
InfoPanelModel ItemActions::infoPanelModel(int32_t node, const Tarnwick::ScanTree& tree) {
    const bool online = !offline();
    const NodeFlags flags = tree.flags(node);
    InfoPanelModel info;
    info.path = tree.fullPath(node);
    info.size = tree.size(node);
    if (flags.contains(NodeFlags::directory)) info.items = tree.itemCount(node);
    info.kind = kindText(flags, tree.name(node));
    if (online) info.created = birthTime(info.path);
    info.modified = dateOf(tree.modified(node));
    info.cloud = online && callbacks_.residency ? callbacks_.residency(info.path) : Tarnwick::Residency::unknown;
    info.tags = tags(flags, false);
    info.changedSinceScan = online && checkOnDisk(node, tree).has_value();
    return info;
}

QString ItemActions::kindText(NodeFlags flags, std::string_view name) {
    // A package is also a directory, so it must be tested first or it would read as "Folder".
    if (flags.contains(NodeFlags::package)) return tr("Package");
    if (flags.contains(NodeFlags::directory)) return tr("Folder");
    if (flags.contains(NodeFlags::symlink)) return tr("Symbolic link");
    static const QMimeDatabase types;
    // Matching by extension uses the name alone and does not read the file, so describing an item
    // cannot start a download. The length is passed because a string_view need not end in a zero
    // byte.
    const QMimeType type = types.mimeTypeForFile(QString::fromUtf8(name.data(), qsizetype(name.size())), QMimeDatabase::MatchExtension);
    // The default type is what the database gives for a name it does not recognise, so it becomes
    // "File" too.
    if (!type.isValid() || type.isDefault() || type.comment().isEmpty()) return tr("File");
    return type.comment();
}

std::optional<ItemActions::Stamp> ItemActions::stampOf(const std::string& path) {
    struct stat status{};
    // stat follows links, so the stamp describes what the path leads to.
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    return Stamp{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::optional<ItemActions::Resolved> ItemActions::resolve(const std::string& path) {
    char buffer[PATH_MAX];
    // realpath fails for a dangling link or a loop of links, which leaves the caller without a
    // target.
    if (!realpath(path.c_str(), buffer)) return std::nullopt;
    Resolved resolved{buffer, std::nullopt};
    // The target can vanish after realpath has answered; the path is then kept with an empty
    // stamp.
    resolved.stamp = stampOf(resolved.path);
    return resolved;
}

// Hands `next` either a reason to stop or the URL to use, within the call or later. If this object
// is destroyed during a wait, `next` is not called at all.
void ItemActions::clear(int32_t node, Tree tree, bool previewing, std::function<void(Cleared)> next) {
    if (offline()) return next({ActionOutcome::of(ActionOutcome::Case::offline), {}});
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, *tree)) return next({*stop, {}});
    const NodeFlags flags = tree->flags(node);
    std::string path = tree->fullPath(node);
    QUrl url = fileUrlOfBytes(path);
    std::optional<Resolved> resolved;
    if (flags.contains(NodeFlags::symlink)) {
        resolved = resolve(path);
        // A link that cannot be resolved: ask, then open the link's own path.
        if (!resolved) return askConsent(node, std::move(tree), std::move(path), std::move(url), std::nullopt, std::move(next));
        // From here the path and URL are the target's, while `node` still stands for the link in
        // the tree. Residency and the provider's name are thus looked up for the place where the
        // data lies.
        path = resolved->path;
        url = fileUrlOfBytes(path);
    }
    // The flags tell what the scan saw and the callback what holds now. Any residency but local
    // asks, unknown included; without the callback the flags decide alone.
    if (flags.intersects(cloudMask) || (callbacks_.residency && callbacks_.residency(path) != Tarnwick::Residency::local))
        return askConsent(node, std::move(tree), std::move(path), std::move(url), std::move(resolved), std::move(next));
    QPointer<ItemActions> self(this);
    // contentsNeedConsent takes its path by reference, while the callback built in the same call
    // moves `path` away. The copy keeps that reference from seeing an emptied string.
    const std::string walked = path;
    contentsNeedConsent(node, walked, tree, previewing,
                        [self, node, tree, path = std::move(path), url = std::move(url), resolved = std::move(resolved),
                         next = std::move(next)](bool needed) mutable {
                            if (!self) return;
                            if (needed) return self->askConsent(node, tree, std::move(path), std::move(url), std::move(resolved), std::move(next));
                            // The walk may have taken a while, so the item is checked once more
                            // even when no question was needed.
                            next(self->checkAgain(node, *tree, std::move(url), resolved));
                        });
}

void ItemActions::askConsent(int32_t node, Tree tree, std::string path, QUrl url, std::optional<Resolved> resolved,
                             std::function<void(Cleared)> next) {
    const NodeFlags flags = tree->flags(node);
    std::optional<uint64_t> size;
    // A link's size in the tree is not its target's, and a folder has no single file to size, so
    // for both the question is asked without a size.
    if (!flags.intersects(NodeFlags{NodeFlags::directory, NodeFlags::symlink})) size = tree->size(node).logical;
    const QString provider = cloudProviderName(path, callbacks_.home, callbacks_.cloudFolders);
    // Without anyone to ask, nothing that may download is opened.
    if (!callbacks_.consent) return next({ActionOutcome::of(ActionOutcome::Case::cancelledByUser), {}});
    QPointer<ItemActions> self(this);
    callbacks_.consent->confirm(size, provider, [self, node, tree = std::move(tree), url = std::move(url),
                                                 resolved = std::move(resolved), next = std::move(next)](bool yes) {
        if (!self) return;
        if (!yes) return next({ActionOutcome::of(ActionOutcome::Case::cancelledByUser), {}});
        // The question may have stood open for long, so a yes still has to pass the checks.
        next(self->checkAgain(node, *tree, url, resolved));
    });
}

ItemActions::Cleared ItemActions::checkAgain(int32_t node, const Tarnwick::ScanTree& tree, QUrl url,
                                             const std::optional<Resolved>& resolved) const {
    if (offline()) return {ActionOutcome::of(ActionOutcome::Case::offline), {}};
    if (const std::optional<ActionOutcome> stop = checkOnDisk(node, tree)) return {*stop, {}};
    // The check above covers the link itself; this one covers its target. A target edited from 10
    // to 12 bytes keeps its path but changes its stamp, and a link now leading elsewhere changes
    // the path. A link that could not be resolved earlier has nothing to compare here.
    if (resolved) {
        const std::optional<Resolved> now = resolve(tree.fullPath(node));
        if (!now || now->path != resolved->path || now->stamp != resolved->stamp)
            return {ActionOutcome::of(ActionOutcome::Case::changedSinceScan), {}};
    }
    return {std::nullopt, std::move(url)};
}

// Answers whether data below the item may have to be downloaded. Previewing looks below any
// folder, while opening looks only below packages, since an ordinary folder is opened without its
// contents being asked about.
void ItemActions::contentsNeedConsent(int32_t node, const std::string& path, Tree tree, bool previewing,
                                      std::function<void(bool)> answer) {
    int32_t folder = node;
    if (tree->flags(node).contains(NodeFlags::symlink)) {
        struct stat status{};
        // A target that is gone or is not a folder has no contents to look through.
        if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return answer(false);
        // The target may itself lie within the scan, and then its own node can be walked in place
        // of the link's.
        const std::optional<int32_t> found = tree->nodeAtPath(path);
        if (!found) {
            // The tree records nothing about a folder outside the scan, so a preview asks to be on
            // the careful side, and opening asks only when the target's name marks a package.
            if (previewing) return answer(true);
            return answer(callbacks_.packages && callbacks_.packages->isPackage(lastComponent(path)));
        }
        folder = *found;
    }
    // After a link these are the target's flags, not those of `node`.
    const NodeFlags flags = tree->flags(folder);
    if (!flags.contains(NodeFlags::directory)) return answer(false);
    if (!previewing && !flags.contains(NodeFlags::package)) return answer(false);
    // With either executor missing the walk runs here and the answer comes before this call
    // returns.
    if (!callbacks_.walkPool || !callbacks_.gui) return answer(subtreeNeedsConsent(*tree, folder));
    // The walk holds the tree by shared pointer, so the tree outlives the walk even if the caller
    // lets go of it.
    runThenApply(*callbacks_.walkPool, *callbacks_.gui, this, [tree, folder] { return subtreeNeedsConsent(*tree, folder); },
                 std::move(answer));
}

} // namespace Sondrel
