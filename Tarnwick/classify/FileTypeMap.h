#pragma once

#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "Tarnwick/classify/ExtensionCache.h"
#include "Tarnwick/classify/ExtensionTable.h"
#include "Tarnwick/classify/ShortExtensionSlots.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/ResourceBundle.h"
#include "Tarnwick/platform/TypeDatabase.h"
#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Which category a file name's extension belongs to: first the "categories" data file, then the
// system type database, whose answers (none included) are remembered in a cache that all copies of
// a map share. Lookups are safe from any thread at once.
class FileTypeMap {
public:
    // A data file that is valid JSON of the right shape but not a valid table.
    struct DataError {
        enum class Kind : uint8_t { unknownCategory, duplicateExtension };
        Kind kind = Kind::unknownCategory;
        // The offending key, or the offending extension lowercased.
        std::string value;

        static DataError unknownCategory(std::string key) { return {Kind::unknownCategory, std::move(key)}; }
        static DataError duplicateExtension(std::string extension) { return {Kind::duplicateExtension, std::move(extension)}; }
        bool operator==(const DataError&) const = default;
    };

    // Why no map was made: the file is missing (ENOENT) or unreadable (its errno), is not JSON of
    // the right shape, or is not a valid table.
    using Error = std::variant<std::error_code, JsonError, DataError>;

    // The keys a data file may use, and the only categories an extension can give.
    static constexpr std::array<std::pair<std::string_view, ItemCategory>, 4> categoryKeys{{
        {"videoAudio", ItemCategory::videoAudio},
        {"photosImages", ItemCategory::photosImages},
        {"documents", ItemCategory::documents},
        {"installersArchives", ItemCategory::installersArchives},
    }};

    // From the bytes of a data file: {"documents": ["pdf", "txt"], ...}.
    static std::expected<FileTypeMap, Error> fromData(std::string_view data, std::shared_ptr<const TypeDatabase> types);
    static std::expected<FileTypeMap, Error> fromData(std::string_view data);

    // The "categories.json" of a resource bundle (by default the core library's).
    static std::expected<FileTypeMap, Error> fromResource(const std::optional<ResourceBundle>& bundle,
                                                          std::shared_ptr<const TypeDatabase> types);
    static std::expected<FileTypeMap, Error> fromResource();

    // The category of the text after the name's last dot; none for names without one, names whose
    // only dot comes first (".profile") and names ending in a dot.
    std::optional<ItemCategory> category(std::string_view name) const;

    // The system database's answer for one lowercased extension, not cached.
    std::optional<ItemCategory> systemCategory(std::string_view extension) const;

    // The data file's extensions, lowercased and in canonical form.
    const ExtensionTable& table() const { return *table_; }
    const TypeDatabase& typeDatabase() const { return *types_; }

private:
    using Answers = ShortExtensionSlots<ItemCategory>;

    FileTypeMap(std::shared_ptr<const ExtensionTable> table, std::shared_ptr<const TypeDatabase> types);

    // category() of the extension of `length` bytes at the end of `name`; `packed` holds its bytes
    // when it is short enough for the answers (see Answers::fitsPacked).
    std::optional<ItemCategory> extensionCategory(std::string_view name, uint64_t packed, size_t length) const;
    // The same worked out from the data file and the system.
    std::optional<ItemCategory> categoryOfExtension(std::string_view name, std::string_view extension) const;

    std::shared_ptr<const ExtensionTable> table_;
    std::shared_ptr<const TypeDatabase> types_;
    std::shared_ptr<ExtensionCache<ItemCategory>> systemCache_;
    // Final answers by the extension's exact bytes, for short extensions: a scan asks for nearly
    // every file, mostly for extensions already seen spelled the same way. Shared by all copies.
    std::shared_ptr<Answers> answers_;
};

} // namespace Tarnwick
