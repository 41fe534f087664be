/*
 * Answers from a map and starts a background lookup for a path the map does not hold. A loading
 * entry goes in first, so repeated calls find it and start nothing more; store() later replaces it
 * with the result. A reset raises the epoch, so results of earlier lookups no longer match.
 */
#include "Sondrel/model/base/LastOpenedCache.h"

namespace Sondrel {

LastOpenedCache::LastOpenedCache(std::shared_ptr<const Tarnwick::LastUsedProvider> provider, Executor& background,
                                 Executor& gui, QObject* parent)
    : QObject(parent), provider_(std::move(provider)), background_(background), gui_(gui) {}

LastOpenedCache::Entry LastOpenedCache::entry(std::string_view path) {
    if (const auto found = entries_.find(path); found != entries_.end()) return found->second;
    std::string key(path);
    entries_.emplace(key, Entry::loading());
    auto lookup = std::make_shared<Lookup>();
    pending_.push_back(lookup);
    // The work step holds its own copies of the provider pointer and the path, so it touches no
    // member of the cache off the GUI thread.
    runThenApply(
        background_, gui_, this,
        [provider = provider_, path = key] { return provider->lastUsed(path); },
        [this, path = key, epoch = epoch_, lookup](std::optional<Date> date) { store(path, date, epoch, *lookup); });
    return Entry::loading();
}

void LastOpenedCache::store(const std::string& path, std::optional<Date> date, int64_t epoch, const Lookup& lookup) {
    if (lookup.cancelled || epoch != epoch_) return;
    entries_.insert_or_assign(path, Entry::loadedWith(date));
    // Emitted after the entry is stored, so a slot that calls entry() gets the result.
    emit loaded(path);
}

void LastOpenedCache::reset() {
    ++epoch_;
    for (const auto& lookup : pending_) lookup->cancelled = true;
    pending_.clear();
    entries_.clear();
}

std::optional<LastOpenedCache::Date> LastOpenedCache::lastOpened(const std::string& path) const {
    // A loaded entry without a date also counts as known and returns nothing without asking the
    // provider.
    if (const auto known = entries_.find(path); known != entries_.end() && known->second.loaded) return known->second.date;
    return provider_ ? provider_->lastUsed(path) : std::nullopt;
}

} // namespace Sondrel
