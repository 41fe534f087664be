/*
 * Turns a JSON object of extension lists into an immutable table, then answers name lookups from
 * that table first and the system type database second. A lookup locates the extension, tries the
 * finished answers kept for its exact bytes, then the table with the spelling as given and
 * lowercased, and last the system through a cache. Loading stops at the first problem and returns
 * it as an error, so a map exists only for data accepted as a whole.
 */
#include "Tarnwick/classify/FileTypeMap.h"

#include <bit>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/CaseMapping.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

// The match is exact: "Documents" is not "documents" and makes fromData fail.
std::optional<ItemCategory> categoryForKey(std::string_view key) {
    for (const auto& [name, category] : FileTypeMap::categoryKeys)
        if (name == key) return category;
    return std::nullopt;
}

// The data file's shape: an object whose every value is an array of strings.
std::expected<nlohmann::json, JsonError> readShape(std::string_view data) {
    // The last argument turns parse exceptions off; malformed input comes back as a discarded
    // value, which must be tested before any other use.
    nlohmann::json document = nlohmann::json::parse(data, nullptr, false);
    if (document.is_discarded()) return std::unexpected(JsonError::dataCorrupted("The given data was not valid JSON."));
    if (!document.is_object())
        return std::unexpected(JsonError::typeMismatch("Expected to decode a dictionary but found another type."));
    for (const auto& [key, extensions] : document.items()) {
        if (!extensions.is_array())
            return std::unexpected(JsonError::typeMismatch("Expected to decode an array for key " + key + "."));
        for (const nlohmann::json& extension : extensions)
            if (!extension.is_string())
                return std::unexpected(JsonError::typeMismatch("Expected to decode a string in the array for key " + key + "."));
    }
    return document;
}

// The last `length` (at most 8) bytes of `name`, first byte lowest, in one word. Built in
// registers: a copy through the stack would make the load wait for the bytes' stores.
uint64_t packedTail(std::string_view name, size_t length) {
    const char* end = name.data() + name.size();
    if (name.size() >= 8) {
        uint64_t last;
        std::memcpy(&last, end - 8, 8);
        // With length 3 the shift is 40 bits and the last three bytes remain. Length 0 is kept
        // apart because shifting a 64-bit word by 64 is undefined.
        return length == 0 ? 0 : last >> (8 * (8 - length));
    }
    uint64_t word = 0;
    // For "a.gz" with length 2, 'z' is shifted by 8 and 'g' by 0, the same layout as above.
    for (size_t i = 0; i < length; ++i) word |= uint64_t{static_cast<uint8_t>(end[-1 - ptrdiff_t(i)])} << (8 * (length - 1 - i));
    return word;
}

} // namespace

FileTypeMap::FileTypeMap(std::shared_ptr<const ExtensionTable> table, std::shared_ptr<const TypeDatabase> types)
    : table_(std::move(table)), types_(std::move(types)), systemCache_(std::make_shared<ExtensionCache<ItemCategory>>()),
      answers_(std::make_shared<Answers>()) {}

std::expected<FileTypeMap, FileTypeMap::Error> FileTypeMap::fromData(std::string_view data,
                                                                     std::shared_ptr<const TypeDatabase> types) {
    auto document = readShape(data);
    if (!document) return std::unexpected(document.error());
    std::vector<std::pair<std::string, ItemCategory>> entries;
    std::unordered_set<std::string> seen;
    for (const auto& [key, extensions] : document->items()) {
        const auto category = categoryForKey(key);
        if (!category) return std::unexpected(DataError::unknownCategory(key));
        for (const nlohmann::json& extension : extensions) {
            std::string lowered = text::lowercased(extension.get_ref<const std::string&>());
            std::string key = text::canonicalForm(lowered);
            // The set spans all categories, so "pdf" under two keys is refused just like "PDF"
            // beside "pdf" under one. Comparison uses the canonical form, while the error carries
            // the merely lowercased spelling.
            if (!seen.insert(key).second) return std::unexpected(DataError::duplicateExtension(std::move(lowered)));
            entries.emplace_back(std::move(key), *category);
        }
    }
    return FileTypeMap(std::make_shared<const ExtensionTable>(entries), std::move(types));
}

std::expected<FileTypeMap, FileTypeMap::Error> FileTypeMap::fromData(std::string_view data) {
    return fromData(data, SharedMimeDatabase::installed());
}

std::expected<FileTypeMap, FileTypeMap::Error> FileTypeMap::fromResource(const std::optional<ResourceBundle>& bundle,
                                                                         std::shared_ptr<const TypeDatabase> types) {
    if (!bundle) return std::unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    auto bytes = bundle->read("categories", "json");
    if (!bytes) return std::unexpected(std::error_code(bytes.error(), std::generic_category()));
    return fromData(*bytes, std::move(types));
}

std::expected<FileTypeMap, FileTypeMap::Error> FileTypeMap::fromResource() {
    return fromResource(coreResourceBundle(), SharedMimeDatabase::installed());
}

std::optional<ItemCategory> FileTypeMap::category(std::string_view name) const {
    // Most names end in a short extension, whose dot lies in the name's last eight bytes: found
    // there in one word, without walking the name.
    if (name.size() >= 8) {
        uint64_t tail;
        std::memcpy(&tail, name.data() + name.size() - 8, 8);
        constexpr uint64_t lowBits = 0x7F7F7F7F7F7F7F7Fu;
        const uint64_t differences = tail ^ 0x2E2E2E2E2E2E2E2Eu;
        // A '.' byte is zero in `differences`. Adding 0x7F to the low seven bits sets a byte's top
        // bit unless those bits are all zero, and OR-ing in `differences` covers a byte that
        // differs in its top bit alone, so after the inversion only dots leave 0x80. Each sum is
        // at most 0xFE, so no carry reaches the next byte.
        const uint64_t dots = ~(((differences & lowBits) + lowBits) | differences | lowBits); // one bit per '.'
        if (dots != 0) {
            // The highest set bit belongs to the last dot. For "photo.jpg" the tail is "hoto.jpg"
            // with its dot in byte 4, so bit 39 is set, 24 zeros lead, 39 / 8 gives 4 and the
            // length is 3.
            const size_t dotByte = size_t(63 - std::countl_zero(dots)) / 8;
            const size_t length = 7 - dotByte;
            // The second test catches a dot that opens the name, as in the eight bytes of
            // ".profile".
            if (length == 0 || name.size() - 8 + dotByte == 0) return std::nullopt;
            // dotByte is at most 6 here, so the shift stays within 56 bits; it drops the dot and
            // everything before it.
            return extensionCategory(name, tail >> (8 * (dotByte + 1)), length);
        }
    }
    // Left for this path are names shorter than eight bytes and names with no dot in their last
    // eight, whose extension, if they have one, is at least eight bytes long.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    const size_t length = name.size() - dot - 1;
    return extensionCategory(name, length <= Answers::maxBytes ? packedTail(name, length) : 0, length);
}

std::optional<ItemCategory> FileTypeMap::extensionCategory(std::string_view name, uint64_t packed,
                                                           size_t length) const {
    const std::string_view extension = name.substr(name.size() - length);
    if (!Answers::fitsPacked(packed, length)) return categoryOfExtension(name, extension);
    // The slots are keyed by the bytes as spelled, so "JPG" and "jpg" are answered separately. A
    // zero word means the answer has to be worked out below.
    if (const uint64_t word = answers_->slotWordOf(packed)) return Answers::answerIn(word);
    const std::optional<ItemCategory> answer = categoryOfExtension(name, extension);
    answers_->storePacked(packed, answer); // past its room the table keeps nothing more
    return answer;
}

std::optional<ItemCategory> FileTypeMap::categoryOfExtension(std::string_view name, std::string_view extension) const {
    const auto ask = [this](std::string_view text) { return systemCategory(text); };

    // Most extensions are short, listed and in lower case already: no copy, no lock.
    if (extension.size() <= ExtensionTable::packedBytes) {
        // ofTail gets the whole name, not just the extension, so that it can load eight bytes
        // ending at the name's end.
        const ExtensionTable::Key key = ExtensionTable::Key::ofTail(name, extension.size());
        if (const auto found = table_->find(key)) return found;
        if (key.isAscii()) {
            const ExtensionTable::Key lowered = key.asciiLowercased();
            // A key that lowercasing leaves unchanged has just missed the table, so a second probe
            // would be wasted.
            if (lowered != key)
                if (const auto found = table_->find(lowered)) return found;
            // The lowered key's own bytes: ASCII lowercasing is the whole of it here.
            char bytes[ExtensionTable::packedBytes];
            std::memcpy(bytes, &lowered.low, 8);
            std::memcpy(bytes + 8, &lowered.high, 8);
            // Keyed by the lowered bytes, so "XYZ" and "xyz" share one system answer.
            return systemCache_->answer(std::string_view(bytes, lowered.length), ask);
        }
    } else if (text::isAscii(extension)) {
        if (const auto found = table_->find(extension)) return found;
        const std::string lowered = text::lowercased(extension);
        if (lowered != extension)
            if (const auto found = table_->find(lowered)) return found;
        return systemCache_->answer(lowered, ask);
    }
    // Composed and decomposed spellings of one extension are one extension.
    if (const auto found = table_->find(text::canonicalForm(extension))) return found;
    // Lowercasing comes before the canonical form, the order fromData uses for its keys; both
    // sides must keep it to match byte for byte.
    const std::string lowered = text::canonicalForm(text::lowercased(extension));
    if (const auto found = table_->find(lowered)) return found;
    return systemCache_->answer(lowered, ask);
}

std::optional<ItemCategory> FileTypeMap::systemCategory(std::string_view extension) const {
    const auto type = types_->declaredType(extension);
    if (!type) return std::nullopt;
    const auto conforms = [&](TypeConformance kind) { return types_->conforms(*type, kind); };
    // The order decides for a type that conforms to several groups: `content` is tested last, so
    // an image that also conforms to it stays in photosImages.
    if (conforms(TypeConformance::movie) || conforms(TypeConformance::audio) ||
        conforms(TypeConformance::audiovisualContent))
        return ItemCategory::videoAudio;
    if (conforms(TypeConformance::image)) return ItemCategory::photosImages;
    if (conforms(TypeConformance::archive) || conforms(TypeConformance::diskImage))
        return ItemCategory::installersArchives;
    if (conforms(TypeConformance::pdf) || conforms(TypeConformance::text) || conforms(TypeConformance::presentation) ||
        conforms(TypeConformance::spreadsheet) || conforms(TypeConformance::content))
        return ItemCategory::documents;
    // A declared type outside every group gives none, just like an undeclared extension.
    return std::nullopt;
}

} // namespace Tarnwick
