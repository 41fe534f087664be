#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QUrl>

#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/tray/ActionOutcome.h"
#include "Tarnwick/cloud/CloudLocationFinder.h"
#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/PackageDetector.h"
#include "Tarnwick/support/paths/ItemValidator.h"

namespace Sondrel {

class CloudConsentPresenting;
class Executor;
class Pasteboard;
class QuickLookPresenting;
class WorkspaceOpening;

// What the user can do with one scanned item besides gathering it: show it in the file manager, preview
// it, open it, open a folder in a terminal, read its facts, exclude it from scans. The scan may be out of
// date, so every action first checks the item on disk, and checks again after every question or wait:
// what is opened is what was checked last. Previewing or opening what may sit only in a cloud drive asks
// first. Nothing here changes or deletes an item. GUI thread only.
class ItemActions : public QObject {
    Q_OBJECT

public:
    using Tree = std::shared_ptr<const Tarnwick::ScanTree>;
    using Done = std::function<void(ActionOutcome)>;

    struct Callbacks {
        // Whether the scan on screen is of a drive that can no longer be reached as it was scanned.
        std::function<bool()> isOffline{};
        // Asks whether to exclude the folder from scans (a modal question).
        std::function<bool(const std::string& path)> confirmExclude{};
        std::function<void(const std::string& path)> addExclusion{};
        std::function<void(const std::string& path)> onRescan{};
        std::shared_ptr<Pasteboard> pasteboard{};
        std::function<Tarnwick::Residency(const std::string& path)> residency{};
        std::shared_ptr<WorkspaceOpening> workspace{};
        std::shared_ptr<CloudConsentPresenting> consent{};
        std::shared_ptr<QuickLookPresenting> quickLookPanel{};
        Tarnwick::ItemValidator validator{};
        // Where the walk of a folder's scanned contents runs, and where its answer comes back; without
        // them the walk runs in the call.
        Executor* walkPool = nullptr;
        Executor* gui = nullptr;
        // For naming the cloud service in the consent question.
        std::string home{};
        Tarnwick::CloudLocationFinder::Folders cloudFolders = Tarnwick::CloudLocationFinder::Folders::linuxDesktop();
        // Tells whether a link's target outside the scan is a package.
        std::shared_ptr<const Tarnwick::PackageDetector> packages{};
        PlatformWording wording = PlatformWording::linux();
    };

    explicit ItemActions(Callbacks callbacks, QObject* parent = nullptr);
    ~ItemActions() override;

    InfoPanelModel infoPanelModel(int32_t node, const Tarnwick::ScanTree& tree);
    // `done` runs on the GUI thread once the action has ended, perhaps within the call. Showing the
    // item ends when the file manager answers: nothing answering fails.
    void showInFinder(int32_t node, const Tarnwick::ScanTree& tree, Done done);
    void quickLook(int32_t node, Tree tree, Done done);
    void open(int32_t node, Tree tree, Done done);
    ActionOutcome openInTerminal(int32_t node, const Tarnwick::ScanTree& tree);
    ActionOutcome excludeFromScans(int32_t node, const Tarnwick::ScanTree& tree);

    // "Package", "Folder", "Symbolic link", else the description of the name's file type, else "File".
    static QString kindText(Tarnwick::NodeFlags flags, std::string_view name);

    // The failure texts.
    QString couldNotOpenText() const;
    static QString revealFailedText();
    static QString fileInTerminalText();
    static QString noTerminalText();
    static QString terminalFailedText();

    const Callbacks& callbacks() const { return callbacks_; }

private:
    // The item may be used through `url`, or the action stops with `stop`.
    struct Cleared {
        std::optional<ActionOutcome> stop;
        QUrl url;
    };
    // What a link's target looked like: device, inode, size and modification time.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Resolved {
        std::string path;
        std::optional<Stamp> stamp;
    };

    std::optional<ActionOutcome> checkOnDisk(int32_t node, const Tarnwick::ScanTree& tree) const;
    void clear(int32_t node, Tree tree, bool previewing, std::function<void(Cleared)> next);
    void askConsent(int32_t node, Tree tree, std::string path, QUrl url, std::optional<Resolved> resolved,
                    std::function<void(Cleared)> next);
    Cleared checkAgain(int32_t node, const Tarnwick::ScanTree& tree, QUrl url, const std::optional<Resolved>& resolved) const;
    void contentsNeedConsent(int32_t node, const std::string& path, Tree tree, bool previewing,
                             std::function<void(bool)> answer);
    bool offline() const;
    static std::optional<Resolved> resolve(const std::string& path);
    static std::optional<Stamp> stampOf(const std::string& path);

    Callbacks callbacks_;
};

} // namespace Sondrel
