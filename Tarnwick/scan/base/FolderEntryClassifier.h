#pragma once

#include <optional>
#include <string_view>

#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/scan/base/SiblingNames.h"

namespace Tarnwick {

// A classifier's answers for the entries of one listed folder. What depends only on the folder is
// worked out once, when the scan lists it, instead of again for each of its entries.
class FolderEntryClassifier {
public:
    virtual ~FolderEntryClassifier() = default;

    // As EntryClassifier::category(path, name, ...) for an entry of this folder: `path` is the
    // entry's full path, `name` its last component.
    virtual std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory,
                                                 bool isPackage, const SiblingNames& siblingNames) const = 0;

    // The answer category(path, name, false, false, siblingNames) gives every file of this folder
    // whatever its name, path and siblings, when the classifier knows there is one such answer;
    // nothing otherwise. Most entries are files, so a scan then asks nothing more for them.
    virtual std::optional<std::optional<ItemCategory>> sameAnswerForFiles() const { return std::nullopt; }
};

} // namespace Tarnwick
