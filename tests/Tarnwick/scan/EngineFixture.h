/*
 * Supplies scripted replacements for what a scan engine takes from its surroundings: time, the
 * mount table and the examination of single paths. scriptedOptions ties the last two into a
 * ScanOptions, while a test that needs the clock installs it itself. The ScriptedStat is shared
 * between the options and the test, so the test can change what a path looks like while a scan
 * runs.
 */
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ScriptedLister.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanEngine.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/UnclassifiedEntryClassifier.h"

namespace TestSupport {

// A clock that moves only when the test sets it.
class ManualClock final : public Tarnwick::ScanClock {
public:
    Tarnwick::ScanDuration elapsed() const override { return Tarnwick::ScanDuration(now_.load()); }
    void set(Tarnwick::ScanDuration t) { now_.store(t.count()); }

private:
    // Atomic so that a test can move the time while other threads read it; the count is in
    // ScanDuration's own ticks.
    std::atomic<int64_t> now_{0};
};

class FixedMountTable final : public Tarnwick::MountTable {
public:
    explicit FixedMountTable(std::vector<Tarnwick::MountEntry> entries) : entries_(std::move(entries)) {}
    std::vector<Tarnwick::MountEntry> mounts() const override { return entries_; }

private:
    std::vector<Tarnwick::MountEntry> entries_;
};

// Paths the scripted examiner knows; everything else cannot be examined.
class ScriptedStat {
public:
    void set(const std::string& path, RawEntry entry) {
        std::lock_guard guard(lock_);
        entries_[path] = std::move(entry);
    }
    void forget(const std::string& path) {
        std::lock_guard guard(lock_);
        entries_.erase(path);
    }
    std::optional<RawEntry> operator()(const std::string& path) const {
        std::lock_guard guard(lock_);
        const auto found = entries_.find(path);
        // No entry means the path cannot be examined, which is also the result after forget.
        if (found == entries_.end()) return std::nullopt;
        // Returns a copy made under the lock, so a later set or forget cannot change it.
        return found->second;
    }

private:
    mutable std::mutex lock_;
    std::map<std::string, RawEntry> entries_;
};

// Options for a scan of `root` on device 1 with everything scripted: no package data, no
// categories, no mounts, a guard that always installs.
inline Tarnwick::ScanOptions scriptedOptions(const std::string& root, std::shared_ptr<ScriptedStat> stat,
                                             std::vector<Tarnwick::MountEntry> mounts = {}) {
    Tarnwick::ScanOptions options(Tarnwick::ScanScope(root, 1));
    options.workerCount = 4;
    options.packageDetector = Tarnwick::PackageDetector(std::vector<std::string>{}, nullptr);
    options.classifier = std::make_shared<Tarnwick::UnclassifiedEntryClassifier>();
    options.mounts = std::make_shared<FixedMountTable>(std::move(mounts));
    // A default-constructed expected<void, ...> holds success.
    options.installGuard = [] { return std::expected<void, Tarnwick::MaterializationGuardError>(); };
    // Capturing the shared_ptr by value keeps the script alive as long as any copy of the options.
    options.statPath = [stat](const std::string& path) { return (*stat)(path); };
    // This replaces whatever the test had set for root, so a test wanting a different root entry
    // must set it after this call.
    stat->set(root, folderEntry("r", 100));
    return options;
}

} // namespace TestSupport
