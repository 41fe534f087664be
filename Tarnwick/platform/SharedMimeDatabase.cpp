/*
 * Answers questions about file types from the text tables in a MIME database folder. The first
 * query that needs them loads the tables through tables(), and later queries share the same maps,
 * which no longer change. declaredType leads from an extension to a type name; genericIcon and
 * conforms start from a type name and walk its lineage, so a type also answers for its declared
 * ancestors. Aliases are resolved while loading and again when querying, so the maps can be keyed
 * by one name per type. A table that cannot be read counts as empty and leaves the queries with
 * their fallbacks.
 */
#include "Tarnwick/platform/SharedMimeDatabase.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <functional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwick/platform/RegularFileReader.h"
#include "Tarnwick/text/CaseMapping.h"

namespace Tarnwick {

namespace {

// readRegularFile refuses a larger file, which then counts as an empty table.
constexpr size_t maxFileBytes = 16 * 1024 * 1024;
// A subclass chain longer than this is a broken file, not a real hierarchy.
constexpr size_t maxLineage = 64;

// Together with std::equal_to<>, is_transparent lets the maps be searched by string_view without
// building a std::string for each look-up.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using StringMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

constexpr std::array<std::string_view, 8> diskImageTypes{
    "application/x-raw-disk-image", "application/x-apple-diskimage", "application/x-vhd-disk",
    "application/x-vhdx-disk",      "application/x-vdi-disk",        "application/x-vmdk-disk",
    "application/x-qemu-disk",      "application/x-qed-disk",
};

// The database gives object files an office document's generic icon; they are no content.
constexpr std::array<std::string_view, 1> objectCodeTypes{"application/x-object"};

constexpr std::array<std::string_view, 11> contentIcons{
    "x-office-document", "x-office-presentation", "x-office-spreadsheet", "x-office-drawing",
    "image-x-generic",   "video-x-generic",       "audio-x-generic",      "text-x-generic",
    "text-x-script",     "text-html",             "text-x-generic-template",
};

bool contains(std::span<const std::string_view> list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "media/subtype" of printable ASCII without blanks.
bool isTypeName(std::string_view type) {
    // Exactly one slash with text on both sides: "text/plain" passes, "text/" and "a/b/c" do not.
    // Bytes from 0x80 up fail the last test whether char is signed (negative) or unsigned (above
    // 0x7F).
    const size_t slash = type.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == type.size()) return false;
    if (type.find('/', slash + 1) != std::string_view::npos) return false;
    return std::all_of(type.begin(), type.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// A type without a slash comes back whole, as find then gives npos.
std::string_view mediaType(std::string_view type) { return type.substr(0, type.find('/')); }

std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

// The views handed to `body` point into `bytes`, so whatever `body` keeps must be copied. A
// temporary passed as `bytes` lasts until the call returns.
void forEachLine(const std::string& bytes, const std::function<void(std::string_view)>& body) {
    std::string_view rest(bytes);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        body(line);
    }
}

// The extension of a glob "*.ext" whose extension holds no further dot or glob syntax.
std::optional<std::string_view> simpleExtension(std::string_view glob) {
    // "*.png" gives "png"; "*.tar.gz", "*." and "README" give nothing, so such globs never enter
    // the tables.
    if (!glob.starts_with("*.") || glob.size() == 2) return std::nullopt;
    const std::string_view extension = glob.substr(2);
    if (extension.find_first_of(".*?[]\\") != std::string_view::npos) return std::nullopt;
    return extension;
}

} // namespace

// Filled once by tables() and only read afterwards. `parents` and `icons` are keyed by canonical
// names and `caseInsensitive` by lowercased extensions, so a look-up has to convert its key the
// same way or it misses.
struct SharedMimeDatabase::Tables {
    struct Glob {
        std::string type;
        int weight = 0;
        size_t line = 0;
    };

    StringMap<Glob> caseSensitive;
    StringMap<Glob> caseInsensitive;
    StringMap<std::string> aliases;
    StringMap<std::vector<std::string>> parents;
    StringMap<std::string> icons;

    // Takes a single step: the name an alias leads to is not looked up again. An unknown name is
    // returned unchanged.
    std::string canonical(std::string_view type) const {
        const auto found = aliases.find(type);
        return found == aliases.end() ? std::string(type) : found->second;
    }

    // The type and its declared ancestors, nearest first.
    std::vector<std::string> lineage(std::string_view type) const {
        std::vector<std::string> order{canonical(type)};
        std::unordered_set<std::string> seen{order.front()};
        // Breadth first, with `order` as both queue and result. If a/x has the parents b/y and
        // c/z, and both have text/plain, the result is a/x, b/y, c/z, text/plain; `seen` drops the
        // second text/plain and also ends cycles. The limit is tested before a type's parents are
        // added, so the last batch may go past it.
        for (size_t next = 0; next < order.size() && order.size() < maxLineage; ++next) {
            const auto found = parents.find(order[next]);
            if (found == parents.end()) continue;
            for (const std::string& parent : found->second)
                if (seen.insert(parent).second) order.push_back(parent);
        }
        return order;
    }

    // Takes weight:type:glob with optional flags: "50:image/png:*.png" files image/png under "png"
    // with weight 50. A line that breaks a rule is skipped, yet its number is used up.
    void addGlob(std::string_view line, size_t lineNumber) {
        const std::vector<std::string_view> fields = split(line, ':');
        if (fields.size() < 3) return;
        int weight = -1;
        const auto parsed = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), weight);
        // The pointer test refuses trailing characters such as "50x".
        if (parsed.ec != std::errc() || parsed.ptr != fields[0].data() + fields[0].size() || weight < 0 || weight > 100)
            return;
        if (!isTypeName(fields[1])) return;
        const auto extension = simpleExtension(fields[2]);
        if (!extension) return;
        bool caseSensitiveGlob = false;
        if (fields.size() > 3)
            for (std::string_view flag : split(fields[3], ',')) caseSensitiveGlob = caseSensitiveGlob || flag == "cs";
        StringMap<Glob>& map = caseSensitiveGlob ? caseSensitive : caseInsensitive;
        const std::string key = caseSensitiveGlob ? std::string(*extension) : text::lowercased(*extension);
        // The file lists the heaviest globs first; among equal weights the earlier line wins.
        const auto [slot, inserted] = map.try_emplace(key, Glob{std::string(fields[1]), weight, lineNumber});
        // Covers lines that are out of order: after a weight of 50, a later 60 replaces the entry
        // and a later 50 does not.
        if (!inserted && weight > slot->second.weight) slot->second = Glob{std::string(fields[1]), weight, lineNumber};
    }

    // Both parts must be there and nonempty; a further separator makes a third field, and the line
    // is dropped.
    void addPair(std::string_view line, char separator, const std::function<void(std::string, std::string)>& add) {
        const std::vector<std::string_view> fields = split(line, separator);
        if (fields.size() != 2 || fields[0].empty() || fields[1].empty()) return;
        add(std::string(fields[0]), std::string(fields[1]));
    }
};

SharedMimeDatabase::SharedMimeDatabase(std::string folder) : folder_(std::move(folder)) {}

SharedMimeDatabase::~SharedMimeDatabase() = default;

const SharedMimeDatabase::Tables& SharedMimeDatabase::tables() const {
    // Threads that arrive during the first load wait for it. The database files are not read again
    // after that, so later changes to them go unnoticed by this object.
    std::call_once(loaded_, [this] {
        auto tables = std::make_unique<Tables>();
        const auto read = [this](std::string_view name) {
            return readRegularFile(folder_ + "/" + std::string(name), maxFileBytes).value_or(std::string());
        };
        // Counts only the lines forEachLine passes on. That is enough, because the number serves
        // just to compare positions when weights are equal.
        size_t lineNumber = 0;
        forEachLine(read("globs2"), [&](std::string_view line) { tables->addGlob(line, lineNumber++); });
        // Aliases must be loaded before the next two tables, whose names go through canonical();
        // otherwise entries could be filed under an alias, where look-ups by canonical name miss
        // them.
        forEachLine(read("aliases"), [&](std::string_view line) {
            tables->addPair(line, ' ', [&](std::string alias, std::string type) {
                // The first line for an alias wins.
                if (isTypeName(alias) && isTypeName(type)) tables->aliases.try_emplace(std::move(alias), std::move(type));
            });
        });
        forEachLine(read("subclasses"), [&](std::string_view line) {
            tables->addPair(line, ' ', [&](std::string type, std::string parent) {
                if (!isTypeName(type) || !isTypeName(parent)) return;
                tables->parents[tables->canonical(type)].push_back(tables->canonical(parent));
            });
        });
        forEachLine(read("generic-icons"), [&](std::string_view line) {
            tables->addPair(line, ':', [&](std::string type, std::string icon) {
                if (isTypeName(type)) tables->icons.try_emplace(tables->canonical(type), std::move(icon));
            });
        });
        // Stored last: if loading throws, call_once stays open and the next query tries again.
        tables_ = std::move(tables);
    });
    return *tables_;
}

std::optional<std::string> SharedMimeDatabase::declaredType(std::string_view extension) const {
    if (extension.empty()) return std::nullopt;
    const Tables& loaded = tables();
    const Tables::Glob* best = nullptr;
    if (const auto found = loaded.caseSensitive.find(extension); found != loaded.caseSensitive.end()) best = &found->second;
    if (const auto found = loaded.caseInsensitive.find(text::lowercased(extension)); found != loaded.caseInsensitive.end()) {
        const Tables::Glob& candidate = found->second;
        if (!best || candidate.weight > best->weight || (candidate.weight == best->weight && candidate.line < best->line))
            best = &candidate;
    }
    if (!best) return std::nullopt;
    // A glob line may name an alias, so the result is made canonical here.
    return loaded.canonical(best->type);
}

std::string SharedMimeDatabase::genericIcon(std::string_view type) const {
    const Tables& loaded = tables();
    const std::vector<std::string> lineage = loaded.lineage(type);
    // The nearest member with an icon decides, so a type's own icon hides those of its ancestors.
    for (const std::string& member : lineage)
        if (const auto found = loaded.icons.find(member); found != loaded.icons.end()) return found->second;
    // Without any declared icon, "image/png" gives "image-x-generic".
    return std::string(mediaType(lineage.front())) + "-x-generic";
}

bool SharedMimeDatabase::conforms(std::string_view type, TypeConformance kind) const {
    const std::vector<std::string> lineage = tables().lineage(type);
    const auto anyOfMedia = [&](std::string_view media) {
        return std::ranges::any_of(lineage, [&](const std::string& member) { return mediaType(member) == media; });
    };
    const auto anyOf = [&](std::span<const std::string_view> types) {
        return std::ranges::any_of(lineage, [&](const std::string& member) { return contains(types, member); });
    };
    // genericIcon builds the lineage anew, so the cases below that combine tests put this one
    // last, where `||` skips it once a cheaper test has matched.
    const auto iconIs = [&](std::span<const std::string_view> icons) { return contains(icons, genericIcon(type)); };
    constexpr std::array<std::string_view, 2> audiovisualIcons{"video-x-generic", "audio-x-generic"};
    constexpr std::array<std::string_view, 1> pdf{"application/pdf"};

    switch (kind) {
    case TypeConformance::movie: return anyOfMedia("video");
    case TypeConformance::audio: return anyOfMedia("audio");
    case TypeConformance::audiovisualContent: return anyOfMedia("video") || anyOfMedia("audio") || iconIs(audiovisualIcons);
    case TypeConformance::image: return anyOfMedia("image");
    // The icon alone decides: a type below an archive type that declares a different icon of its
    // own is no archive here.
    case TypeConformance::archive: return genericIcon(type) == "package-x-generic";
    case TypeConformance::diskImage: return anyOf(diskImageTypes);
    case TypeConformance::pdf: return anyOf(pdf);
    // Every text/* type is a subclass of text/plain.
    case TypeConformance::text: return anyOfMedia("text");
    case TypeConformance::presentation: return genericIcon(type) == "x-office-presentation";
    case TypeConformance::spreadsheet: return genericIcon(type) == "x-office-spreadsheet";
    case TypeConformance::content:
        // Has to come before the icon test, which would accept these types; going by lineage, it
        // rules out their subclasses too.
        if (anyOf(objectCodeTypes)) return false;
        return anyOfMedia("video") || anyOfMedia("audio") || anyOfMedia("image") || anyOfMedia("text") || anyOf(pdf) ||
               iconIs(contentIcons);
    case TypeConformance::package: return false;
    }
    return false;
}

std::shared_ptr<const SharedMimeDatabase> SharedMimeDatabase::installed() {
    // The static is initialised once even when several threads call at the same time, and callers
    // share its loaded tables. Creating it reads no file; the first query does.
    static const auto database = std::make_shared<const SharedMimeDatabase>("/usr/share/mime");
    return database;
}

} // namespace Tarnwick
