/*
 * Files an item first by where it lies and only then by its name. decide() holds the order of the
 * place tests and serves two callers: the five-argument category() tests the full path against the
 * folder lists, while FolderEntries resolves those lists for one folder up front and then looks
 * only at entry names. The two-argument category() takes such a place answer as its status and
 * turns to the file type map when there is none.
 */
#include "Tarnwick/classify/CategoryClassifier.h"

#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/text/CaseMapping.h"

namespace Tarnwick {

namespace {

// "Tool.app", "Tool.APP"; not ".app" alone.
bool isApplicationName(std::string_view name) {
    if (name.size() < 5) return false;
    // The exact spelling is tried first, so the lowercased copy is made only for names that fail
    // it.
    if (name.ends_with(".app")) return true;
    return text::lowercased(name).ends_with(".app");
}

} // namespace

CategoryClassifier::Folders CategoryClassifier::Folders::macOS() {
    return {
        {"~/Library/Developer"},
        {"~/Library/Containers", "~/Library/Application Support", "~/Library/Caches", "~/Library/Group Containers",
         "/Library"},
        {"/System", "/usr", "/bin", "/sbin", "/private/var/vm", "/private/var/db", "/private/var/folders"},
    };
}

// The first list is empty, so here the developer category comes from clutter rules alone. Lists
// may overlap because decide() asks apps before system: an entry in "/var/lib/flatpak" is apps
// although "/var/lib" is a system folder.
CategoryClassifier::Folders CategoryClassifier::Folders::linuxDesktop() {
    return {
        {},
        {"~/.local/share/applications", "~/.local/share/flatpak", "~/.var/app", "~/snap", "/opt", "/var/lib/flatpak",
         "/snap"},
        {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/boot", "/etc", "/var/lib"},
    };
}

CategoryClassifier::CategoryClassifier(ClutterRuleSet rules, FileTypeMap types, std::string_view home,
                                       const Folders& folders)
    : rules_(std::move(rules)), types_(std::move(types)) {
    const std::string normalizedHome = normalizedPath(home);
    home_ = ClutterRuleSet::homeComponents(normalizedHome);
    // Reads the member, since the parameter `rules` has already been moved from. The prefixes are
    // worked out for this home, so they and home_ must stay a matching pair in every rule test.
    rulePrefixes_ = rules_.literalPrefixes(normalizedHome);
    developer_ = LocationList(folders.developer, normalizedHome);
    apps_ = LocationList(folders.apps, normalizedHome);
    system_ = LocationList(folders.system, normalizedHome);
}

std::expected<CategoryClassifier, CategoryClassifier::LoadError> CategoryClassifier::make(std::string_view home) {
    return make(home, coreResourceBundle());
}

std::expected<CategoryClassifier, CategoryClassifier::LoadError> CategoryClassifier::make(
    std::string_view home, const std::optional<ResourceBundle>& bundle) {
    auto rules = ClutterRuleSet::fromResource(bundle);
    // Rules are loaded before types, so when both data files are bad the caller hears about the
    // rules.
    if (!rules) return std::unexpected(rules.error());
    auto types = FileTypeMap::fromResource(bundle, SharedMimeDatabase::installed());
    if (!types) return std::unexpected(types.error());
    return CategoryClassifier(std::move(*rules), std::move(*types), home);
}

std::shared_ptr<const CategoryClassifier> CategoryClassifier::shared() {
    // A function-local static is initialised once even when threads race here, and the others wait
    // for it. The home folder is read at that moment, so a later change of it has no effect.
    static const std::shared_ptr<const CategoryClassifier> classifier = []() -> std::shared_ptr<const CategoryClassifier> {
        auto made = make(UserHome::path());
        if (!made) return nullptr;
        return std::make_shared<const CategoryClassifier>(std::move(*made));
    }();
    return classifier;
}

bool CategoryClassifier::matchesClutterRule(std::string_view path, std::string_view name, bool isDirectory,
                                            const SiblingNames& siblingNames) const {
    static const ClutterRuleSet::NameSet noNames;
    // The rule set wants canonical names; convert only when a rule could look at them.
    if (siblingNames.empty() || !rules_.needsSiblingNames(name))
        return rules_.firstMatchingRule(path, name, isDirectory, noNames, home_, rulePrefixes_) != nullptr;
    ClutterRuleSet::NameSet canonical;
    canonical.reserve(siblingNames.size());
    for (std::string_view sibling : siblingNames) canonical.insert(ClutterRuleSet::canonicalName(sibling));
    return rules_.firstMatchingRule(path, name, isDirectory, canonical, home_, rulePrefixes_) != nullptr;
}

// The first test that succeeds decides, so the order is part of the result: an application package
// inside a system folder is apps, but inside a developer folder it is developer. An empty result
// means that the place says nothing, not that the item is "other".
template <typename InList>
std::optional<ItemCategory> CategoryClassifier::decide(std::string_view path, std::string_view name, bool isDirectory,
                                                       bool isPackage, const SiblingNames& siblingNames,
                                                       const InList& inList) const {
    // Asked for every item of a scan: most are files, and no rule may target files at all.
    if (rules_.compiled().anyTargeting(isDirectory) && matchesClutterRule(path, name, isDirectory, siblingNames))
        return ItemCategory::developer;
    if (inList(developer_)) return ItemCategory::developer;
    if (isPackage && isApplicationName(name)) return ItemCategory::apps;
    if (inList(apps_)) return ItemCategory::apps;
    if (inList(system_)) return ItemCategory::system;
    return std::nullopt;
}

std::optional<ItemCategory> CategoryClassifier::category(std::string_view path, std::string_view name, bool isDirectory,
                                                         bool isPackage, const SiblingNames& siblingNames) const {
    return decide(path, name, isDirectory, isPackage, siblingNames,
                  [path](const LocationList& list) { return list.contains(path); });
}

// Keeps a reference to the classifier, which must therefore outlive this object.
class CategoryClassifier::FolderEntries final : public FolderEntryClassifier {
public:
    FolderEntries(const CategoryClassifier& classifier, std::string_view folderPath)
        : classifier_(classifier), developer_(classifier.developer_.forFolder(folderPath)),
          apps_(classifier.apps_.forFolder(folderPath)), system_(classifier.system_.forFolder(folderPath)) {
        // Most entries are files that no clutter rule can target and that are not themselves
        // listed folders: for all of them the answer is the folder's.
        if (!classifier.rules_.compiled().anyTargeting(false) && developer_.entriesAlike() && apps_.entriesAlike() &&
            system_.entriesAlike()) {
            // The empty path and name are never really examined: no rule targets files, the
            // package test is off, and entriesAlike() holds for all three lists, so any name would
            // give this answer.
            commonFileAnswer_ = classifier.decide("", "", false, false, {}, [&](const LocationList& list) {
                return of(list).containsEntry("");
            });
            fileAnswersAlike_ = true;
        }
    }

    std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory,
                                         bool isPackage, const SiblingNames& siblingNames) const override {
        // Folders and packages take the long way, because rules may target folders and a package's
        // name can make it an application.
        if (fileAnswersAlike_ && !isDirectory && !isPackage) return commonFileAnswer_;
        return classifier_.decide(path, name, isDirectory, isPackage, siblingNames, [&](const LocationList& list) {
            return of(list).containsEntry(name);
        });
    }

    // The outer optional says whether files share one answer, the inner one is that answer.
    // in_place keeps "all files have no category" distinct from "files differ".
    std::optional<std::optional<ItemCategory>> sameAnswerForFiles() const override {
        if (!fileAnswersAlike_) return std::nullopt;
        return std::optional<std::optional<ItemCategory>>(std::in_place, commonFileAnswer_);
    }

private:
    // Finds the resolved counterpart by address, so `list` must be one of the classifier's own
    // members, not a copy; anything unrecognised would be taken for the system list.
    const FolderLocations& of(const LocationList& list) const {
        if (&list == &classifier_.developer_) return developer_;
        return &list == &classifier_.apps_ ? apps_ : system_;
    }

    const CategoryClassifier& classifier_;
    FolderLocations developer_;
    FolderLocations apps_;
    FolderLocations system_;
    // Needed beside commonFileAnswer_, since an empty answer there can be a valid one.
    bool fileAnswersAlike_ = false;
    std::optional<ItemCategory> commonFileAnswer_;
};

std::unique_ptr<FolderEntryClassifier> CategoryClassifier::forFolder(std::string_view folderPath) const {
    return std::make_unique<FolderEntries>(*this, folderPath);
}

ItemCategory CategoryClassifier::category(std::string_view name, std::optional<ItemCategory> status) const {
    if (status) return *status;
    return types_.category(name).value_or(ItemCategory::other);
}

bool CategoryClassifier::needsSiblingNames(std::string_view name) const { return rules_.needsSiblingNames(name); }

} // namespace Tarnwick
