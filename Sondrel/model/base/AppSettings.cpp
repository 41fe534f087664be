/*
 * Moves the user's settings between the AppSettings struct, JSON and the bytes kept in a
 * DefaultsStore. Saving runs toJson, toData and then the store; loading runs the same path
 * backwards through fromData and fromJson. Small readers, one for each kind of value, fill the
 * fields and share one contract: an absent or null key leaves the field alone, and a wrong type
 * returns an error. Keys are spelled out in both toJson and fromJson, so a new or renamed setting
 * must change in both.
 */
#include "Sondrel/model/base/AppSettings.h"

#include <algorithm>
#include <string_view>

#include <QVariant>

#include "Sondrel/model/base/DefaultsStore.h"

namespace Sondrel {

using Tarnwick::JsonError;

namespace {

// The value under `key`, or nothing when it is absent or null.
const nlohmann::json* present(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    // Points into the caller's object, so it is valid only while that object lives unchanged.
    return &*found;
}

std::expected<void, JsonError> readBool(const nlohmann::json& object, std::string_view key, bool& field) {
    const nlohmann::json* value = present(object, key);
    if (value == nullptr) return {};
    // Checked first because get would throw on another type. Numbers are not accepted as booleans,
    // so 1 is an error.
    if (!value->is_boolean())
        return std::unexpected(JsonError::typeMismatch("Expected to decode a Bool but found another type."));
    field = value->get<bool>();
    return {};
}

std::expected<void, JsonError> readPaths(const nlohmann::json& object, std::string_view key,
                                         std::vector<std::string>& field) {
    const nlohmann::json* value = present(object, key);
    if (value == nullptr) return {};
    if (!value->is_array())
        return std::unexpected(JsonError::typeMismatch("Expected to decode an array but found another type."));
    // Collected in a local list and moved over at the end, so a bad element halfway leaves the
    // field as it was.
    std::vector<std::string> paths;
    paths.reserve(value->size());
    for (const nlohmann::json& element : *value) {
        if (!element.is_string())
            return std::unexpected(JsonError::typeMismatch("Expected to decode a String but found another type."));
        paths.push_back(element.get<std::string>());
    }
    field = std::move(paths);
    return {};
}

std::expected<void, JsonError> readInsights(const nlohmann::json& object, std::string_view key,
                                            Tarnwick::InsightSettings& field) {
    const nlohmann::json* value = present(object, key);
    if (value == nullptr) return {};
    auto insights = Tarnwick::InsightSettings::fromJson(*value);
    if (!insights) return std::unexpected(insights.error());
    // Assigned only after the nested value has been read without error.
    field = *insights;
    return {};
}

std::expected<void, JsonError> readArea(const nlohmann::json& object, std::string_view key, Tarnwick::SearchArea& field) {
    const nlohmann::json* value = present(object, key);
    if (value == nullptr) return {};
    auto area = Tarnwick::SearchArea::fromJson(*value);
    if (!area) return std::unexpected(area.error());
    field = *area;
    return {};
}

} // namespace

// The ordered JSON type keeps insertion order, so the order of these assignments is the order of
// the keys in the stored text.
nlohmann::ordered_json AppSettings::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["useBinaryUnits"] = useBinaryUnits;
    object["openLastScanAtLaunch"] = openLastScan;
    object["exclusions"] = exclusions;
    object["insights"] = insights.toJson();
    object["includePhotos"] = includePhotos;
    object["checkForUpdates"] = checkForUpdates;
    object["onboardingCompleted"] = onboardingCompleted;
    object["duplicatesInclude"] = duplicatesInclude.rawValue;
    object["allowMoveToBin"] = allowMoveToBin;
    return object;
}

QByteArray AppSettings::toData() const {
    // An indent of -1 gives compact output. The replace handler matters because the default one
    // throws on invalid UTF-8, which a folder path can contain.
    const std::string text = toJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::expected<AppSettings, JsonError> AppSettings::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    // Starts with the defaults, which is what a key that is missing or null ends up with.
    AppSettings settings;
    std::expected<void, JsonError> read;
    // Each read stops the whole load at its first error, and the partly filled settings are
    // dropped with it.
    if (read = readBool(value, "useBinaryUnits", settings.useBinaryUnits); !read) return std::unexpected(read.error());
    if (read = readBool(value, "openLastScanAtLaunch", settings.openLastScan); !read) return std::unexpected(read.error());
    if (read = readPaths(value, "exclusions", settings.exclusions); !read) return std::unexpected(read.error());
    if (read = readInsights(value, "insights", settings.insights); !read) return std::unexpected(read.error());
    if (read = readBool(value, "includePhotos", settings.includePhotos); !read) return std::unexpected(read.error());
    if (read = readBool(value, "checkForUpdates", settings.checkForUpdates); !read) return std::unexpected(read.error());
    if (read = readBool(value, "onboardingCompleted", settings.onboardingCompleted); !read)
        return std::unexpected(read.error());
    if (read = readArea(value, "duplicatesInclude", settings.duplicatesInclude); !read)
        return std::unexpected(read.error());
    if (read = readBool(value, "allowMoveToBin", settings.allowMoveToBin); !read) return std::unexpected(read.error());
    return settings;
}

std::expected<AppSettings, JsonError> AppSettings::fromData(const QByteArray& data) {
    // The false argument turns parse exceptions off, so malformed text comes back as a discarded
    // value, tested next.
    const nlohmann::json value = nlohmann::json::parse(data.cbegin(), data.cend(), nullptr, false);
    if (value.is_discarded()) return std::unexpected(JsonError::dataCorrupted("The given data was not valid JSON."));
    return fromJson(value);
}

AppSettings AppSettings::load(const DefaultsStore* store) {
    if (store == nullptr) return {};
    const QVariant stored = store->value(storageKey);
    // Tested before converting, because toByteArray would also turn a string into bytes.
    if (stored.typeId() != QMetaType::QByteArray) return {};
    // Any error gives a full set of defaults, never a mix of stored and default values.
    return fromData(stored.toByteArray()).value_or(AppSettings{});
}

void AppSettings::save(DefaultsStore& store) const { store.setValue(storageKey, toData()); }

void AppSettings::addExclusion(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Compared after trimming, so "/data/" is a duplicate of "/data". The comparison is exact
    // text, so paths differing in case are both kept.
    if (path.empty() || std::ranges::find(exclusions, path) != exclusions.end()) return;
    exclusions.push_back(std::move(path));
}

} // namespace Sondrel
