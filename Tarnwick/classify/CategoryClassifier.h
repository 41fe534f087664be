#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Tarnwick/classify/FileTypeMap.h"
#include "Tarnwick/classify/LocationList.h"
#include "Tarnwick/rules/ClutterRuleSet.h"
#include "Tarnwick/scan/base/EntryClassifier.h"

namespace Tarnwick {

// The classifier of live scans. Developer, apps and system come from where an entry is (clutter
// rules, then the developer, application and system folders); media and documents from the name's
// extension; the rest is other. Immutable once made, apart from its type map's cache; it runs on
// the scan's builder thread for every entry, so the folder tests are plain byte comparisons.
class CategoryClassifier final : public EntryClassifier {
public:
    // The platform's folder tables, each tried in order. A folder beginning with "~" is below the
    // normalised home folder ("~/Library/Developer").
    struct Folders {
        std::vector<std::string> developer;
        std::vector<std::string> apps;
        std::vector<std::string> system;

        static Folders macOS();
        static Folders linuxDesktop();
    };

    // Why the classifier could not be made from the data files.
    using LoadError = std::variant<ClutterRuleSet::LoadError, FileTypeMap::Error>;

    CategoryClassifier(ClutterRuleSet rules, FileTypeMap types, std::string_view home,
                       const Folders& folders = Folders::linuxDesktop());

    // From the data files of a resource bundle (by default the core library's) and a home folder.
    static std::expected<CategoryClassifier, LoadError> make(std::string_view home);
    static std::expected<CategoryClassifier, LoadError> make(std::string_view home,
                                                             const std::optional<ResourceBundle>& bundle);

    // The process-wide classifier for the user's home, made on first use; null when a data file is
    // missing or rejected (scans then classify nothing by path), and never retried.
    static std::shared_ptr<const CategoryClassifier> shared();

    std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory,
                                         bool isPackage, const SiblingNames& siblingNames) const override;
    ItemCategory category(std::string_view name, std::optional<ItemCategory> status) const override;
    bool needsSiblingNames(std::string_view name) const override;
    // The developer, application and system folder tests are made once for the folder.
    std::unique_ptr<FolderEntryClassifier> forFolder(std::string_view folderPath) const override;

    const ClutterRuleSet& rules() const { return rules_; }
    const FileTypeMap& types() const { return types_; }
    const std::vector<std::string>& home() const { return home_; }
    const std::vector<std::optional<std::string>>& rulePrefixes() const { return rulePrefixes_; }
    const std::vector<Location>& developer() const { return developer_.locations(); }
    const std::vector<Location>& apps() const { return apps_.locations(); }
    const std::vector<Location>& system() const { return system_.locations(); }

private:
    class FolderEntries;

    // The first operation, with `inList` saying whether the entry lies in a folder list.
    template <typename InList>
    std::optional<ItemCategory> decide(std::string_view path, std::string_view name, bool isDirectory, bool isPackage,
                                       const SiblingNames& siblingNames, const InList& inList) const;
    bool matchesClutterRule(std::string_view path, std::string_view name, bool isDirectory,
                            const SiblingNames& siblingNames) const;

    ClutterRuleSet rules_;
    FileTypeMap types_;
    std::vector<std::string> home_;
    std::vector<std::optional<std::string>> rulePrefixes_;
    LocationList developer_;
    LocationList apps_;
    LocationList system_;
};

} // namespace Tarnwick
