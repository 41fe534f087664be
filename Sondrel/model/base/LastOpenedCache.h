#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "Sondrel/model/base/Executor.h"
#include "Tarnwick/insights/LastUsedProvider.h"

namespace Sondrel {

// When each item was last opened, for the folder table: answers at once from memory and looks up what
// it does not know in the background, once per path between two resets. GUI thread only. Lookups run
// on the background (utility) executor; their results come back through the GUI executor and are kept
// only when the cache still exists, was not reset meanwhile, and the lookup was not cancelled.
// `loaded` then names the path, so that every table that shows it can redraw its row.
class LastOpenedCache : public QObject {
    Q_OBJECT

public:
    using Date = std::chrono::system_clock::time_point;

    // `loading` while the lookup runs; `loaded` with the date, or with none when nothing is known.
    struct Entry {
        bool loaded = false;
        std::optional<Date> date;

        static Entry loading() { return {}; }
        static Entry loadedWith(std::optional<Date> date) { return {true, date}; }
        bool operator==(const Entry& other) const { return loaded == other.loaded && (!loaded || date == other.date); }
    };

    LastOpenedCache(std::shared_ptr<const Tarnwick::LastUsedProvider> provider, Executor& background, Executor& gui,
                    QObject* parent = nullptr);

    Entry entry(std::string_view path);
    // The date the table shows once its lookup is done; until then the provider's answer, asked now.
    std::optional<Date> lastOpened(const std::string& path) const;
    // Forgets every entry and cancels the lookups under way; their results are dropped.
    void reset();

    int64_t epoch() const { return epoch_; }
    // Lookups started since the last reset, finished ones included.
    std::size_t pendingCount() const { return pending_.size(); }

signals:
    void loaded(const std::string& path);

private:
    struct Lookup {
        bool cancelled = false;
    };
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };

    void store(const std::string& path, std::optional<Date> date, int64_t epoch, const Lookup& lookup);

    std::shared_ptr<const Tarnwick::LastUsedProvider> provider_;
    Executor& background_;
    Executor& gui_;
    std::unordered_map<std::string, Entry, PathHash, std::equal_to<>> entries_;
    std::vector<std::shared_ptr<Lookup>> pending_;
    int64_t epoch_ = 0;
};

} // namespace Sondrel
