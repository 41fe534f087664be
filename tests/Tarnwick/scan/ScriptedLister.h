#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "../model/TreeFixtures.h"
#include "Tarnwick/scan/DirectoryLister.h"

namespace TestSupport {

using Tarnwick::EntryKind;
using Tarnwick::ListedEntry;
using Tarnwick::ListingError;
using Tarnwick::RawEntry;

// The scan tests' names for the model tests' entry fixtures.
inline RawEntry fileEntry(std::string name, uint64_t logical, uint64_t allocated, uint64_t inode, int32_t device = 1) {
    return TreeFixtures::file(std::move(name), logical, allocated, inode, device);
}

inline RawEntry folderEntry(std::string name, uint64_t inode, int32_t device = 1) {
    return TreeFixtures::folder(std::move(name), inode, device);
}

// A lister that answers from a script of folder listings and can hold chosen folders back until
// the test lets them go. Folders missing from the script fail with `vanished`.
class ScriptedLister final : public Tarnwick::DirectoryLister {
public:
    void set(const std::string& path, std::vector<RawEntry> entries, std::vector<ListedEntry::Failed> failed = {}) {
        std::vector<ListedEntry> listed;
        for (RawEntry& entry : entries) listed.push_back(ListedEntry::entry(std::move(entry)));
        for (ListedEntry::Failed& failure : failed) listed.push_back(ListedEntry{std::move(failure)});
        std::lock_guard guard(lock_);
        script_[path] = std::move(listed);
    }
    void fail(const std::string& path, ListingError error) {
        std::lock_guard guard(lock_);
        script_[path] = std::unexpected(error);
    }

    // Listings of held folders wait until released (or until everything is released).
    void hold(const std::string& path) {
        std::lock_guard guard(lock_);
        held_.insert(path);
    }
    void holdEverything() {
        std::lock_guard guard(lock_);
        holdAll_ = true;
    }
    void release(const std::string& path) {
        {
            std::lock_guard guard(lock_);
            held_.erase(path);
            released_.insert(path);
        }
        changed_.notify_all();
    }
    void releaseEverything() {
        {
            std::lock_guard guard(lock_);
            held_.clear();
            holdAll_ = false;
        }
        changed_.notify_all();
    }

    // Waits until `path` has been asked for (and, when held, is waiting).
    void waitUntilAsked(const std::string& path) const {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return asked_.contains(path); });
    }
    // False when the path was not asked for within `limit`.
    bool waitUntilAsked(const std::string& path, std::chrono::milliseconds limit) const {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, limit, [&] { return asked_.contains(path); });
    }
    void waitForCalls(size_t count) const {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return calls_.size() >= count; });
    }
    std::vector<std::string> calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }
    size_t callCount(const std::string& path) const {
        std::lock_guard guard(lock_);
        return size_t(std::count(calls_.begin(), calls_.end(), path));
    }

    Tarnwick::Listing list(const std::string& path, Tarnwick::FinalLink) const override {
        std::unique_lock guard(lock_);
        calls_.push_back(path);
        asked_.insert(path);
        changed_.notify_all();
        changed_.wait(guard, [&] {
            return released_.contains(path) || (!holdAll_ && !held_.contains(path));
        });
        const auto found = script_.find(path);
        if (found == script_.end()) return std::unexpected(ListingError::vanished());
        return found->second;
    }

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::map<std::string, Tarnwick::Listing> script_;
    std::set<std::string> held_;
    std::set<std::string> released_;
    bool holdAll_ = false;
    mutable std::vector<std::string> calls_;
    mutable std::set<std::string> asked_;
};

} // namespace TestSupport
