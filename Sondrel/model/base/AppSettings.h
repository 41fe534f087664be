#pragma once

#include <expected>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/support/JsonError.h"

namespace Sondrel {

class DefaultsStore;

// Every choice the user makes in Settings and the first-run flow. Stored as one compact JSON object,
// as raw bytes (a QByteArray) under "settings.v1". Reading is forgiving key by key (a missing or null
// key takes its default, unknown keys are ignored) and strict about types: one value of the wrong type
// makes the whole stored value unreadable, and loading then starts from the defaults.
struct AppSettings {
    bool useBinaryUnits = false;
    bool openLastScan = false; // key "openLastScanAtLaunch"
    std::vector<std::string> exclusions; // folder paths, in the order they were added
    Tarnwick::InsightSettings insights;
    bool includePhotos = false;
    bool checkForUpdates = false;
    bool onboardingCompleted = false;
    Tarnwick::SearchArea duplicatesInclude; // every bit kept, known or not
    bool allowMoveToBin = false;

    bool operator==(const AppSettings&) const = default;

    static inline const QString storageKey = QStringLiteral("settings.v1");

    // The settings to start with: the stored ones, or the defaults when there is no store, nothing
    // stored, a value that is not bytes, or bytes that do not read. An unreadable value is left as it is.
    static AppSettings load(const DefaultsStore* store);
    // Writes all nine keys under "settings.v1", replacing what was there.
    void save(DefaultsStore& store) const;

    // Adds a folder to `exclusions` without its trailing "/" characters (a one-character path such as
    // "/" stays as it is); an empty path, or one already listed, changes nothing.
    void addExclusion(std::string path);

    // The nine keys in their fixed order. A path that is not valid UTF-8 is written with U+FFFD in
    // place of the bad bytes: the other settings must still save.
    nlohmann::ordered_json toJson() const;
    QByteArray toData() const;
    static std::expected<AppSettings, Tarnwick::JsonError> fromJson(const nlohmann::json& value);
    static std::expected<AppSettings, Tarnwick::JsonError> fromData(const QByteArray& data);
};

} // namespace Sondrel
