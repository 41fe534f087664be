#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include "Sondrel/insights/DuplicateDisplay.h"
#include "Sondrel/insights/DuplicatesPhase.h"
#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/insights/InsightsEnvironment.h"
#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/Observation.h"
#include "Tarnwick/scan/ScanClock.h"

namespace Sondrel {

class AppModel;

// Fills the model's insight lists, Overview cards, could-free headline and cloud summaries from the
// shown scan, in background passes: one running pass per kind, a newer one stopping the older. A
// result is applied on the GUI thread only while it belongs to the newest pass of its kind and to the
// tree the model still shows. GUI thread only; it holds the model weakly.
class InsightsCoordinator : public QObject {
    Q_OBJECT

public:
    enum class Property : int { duplicateScope, duplicatesPhase, isComputing, includeCloudFolders };
    enum class Kind : uint8_t { insights, duplicates, couldFree, cloud };

    InsightsCoordinator(AppModel* model, InsightsEnvironment environment);
    ~InsightsCoordinator() override;

    // The application's coordinator.
    static std::shared_ptr<InsightsCoordinator> makeSystem(AppModel* model, InsightsEnvironment environment);

    // --- observed state ---
    // An insights pass runs (a re-mapping does not count).
    bool isComputing() const;
    const DuplicatesPhase& duplicatesPhase() const;
    // Observers are told only when the phase changes.
    void setDuplicatesPhase(DuplicatesPhase phase);
    // The folder the duplicate check is confined to.
    const std::optional<std::string>& duplicateScope() const;
    bool includeCloudFolders() const;
    // A change checks again, with the same scope, unless nothing was ever checked.
    void setIncludeCloudFolders(bool include);

    // --- plain state ---
    const InsightDisplay* display() const { return display_.get(); }
    const std::optional<DuplicateDisplay>& duplicateDisplay() const { return duplicateDisplay_; }
    AppModel* model() const { return model_; }
    const InsightsEnvironment& environment() const { return environment_; }
    // The newest generation issued for a kind; 0 before the first.
    uint64_t issued(Kind kind) const;
    // How long the last applied pass of a kind took.
    std::optional<Tarnwick::ScanDuration> passTime(Kind kind) const;

    // Where a duplicate check without a scope looks, for the user; empty without a shown scan.
    QString duplicateScopeText() const;

    // --- what the model calls ---
    virtual void reset();
    // `scanJustEnded`: a scan or a folder rescan has just finished (only then is the check started).
    virtual void scanResultDidChange(bool scanJustEnded);
    virtual void settingsDidChange(const AppSettings& previous);
    virtual void checkDuplicates(std::optional<std::string> scope);
    // For quitting: stops the passes, waits for their work and refuses new passes.
    virtual void shutDown();

    // --- the passes ---
    uint64_t nextGeneration(Kind kind);
    bool isCurrent(Kind kind, uint64_t generation, uint64_t treeGeneration) const;
    void startInsights();
    void remapInsights();
    void startCouldFree();
    void retire(std::shared_ptr<const InsightDisplay> display);
    void startCloud();
    void refreshCards();
    void applyInsights(InsightDisplay display);
    void applyDuplicates(DuplicateDisplay display);
    void applyProgress(uint64_t generation, uint64_t treeGeneration, const Tarnwick::DuplicateProgress& progress);

    ObservationRegistrar observation{this};

protected:
    void setDuplicateScope(std::optional<std::string> scope);

private:
    // The running pass of one kind: how to stop it, and its work, for quitting.
    struct Pass {
        std::stop_source stop;
        QFuture<void> work;
    };

    // The model when a pass may start: it exists, shows a scan and the program is not quitting.
    AppModel* modelForPass() const;
    std::shared_ptr<const Tarnwick::ScanTree> activeTree() const;
    struct PreparedInsights;

    // The display a pass made, waited for off the GUI thread, holding the storage of every list of `shown`
    // (the display last applied, if any) that it made again unchanged.
    static QFuture<PreparedInsights> prepared(QFuture<InsightDisplay> display, std::shared_ptr<const InsightDisplay> shown);
    void applyPrepared(PreparedInsights prepared);
    // Stops the kind's pass and makes a new stop source for the next one.
    std::stop_token replacePass(Kind kind);
    // When `work` ends, runs `apply` with its future on the GUI thread while this coordinator lives.
    template <typename T, typename Apply>
    void whenDone(Kind kind, QFuture<T> work, Apply apply);
    void setIsComputing(bool computing);

    QPointer<AppModel> model_;
    InsightsEnvironment environment_;
    bool isComputing_ = false;
    DuplicatesPhase duplicatesPhase_;
    std::optional<std::string> duplicateScope_;
    bool includeCloudFolders_ = true;
    // Shared with the passes that read it, so that starting one copies nothing on the GUI thread: a
    // whole disk's report holds an entry per listed item.
    std::shared_ptr<const InsightDisplay> display_;
    std::optional<DuplicateDisplay> duplicateDisplay_;
    std::map<Kind, uint64_t> issued_;
    std::map<Kind, Pass> passes_;
    std::map<Kind, Tarnwick::ScanDuration> passTimes_;
    bool shutDown_ = false;
};

} // namespace Sondrel
