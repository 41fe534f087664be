#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/scan/base/EachEntryClassifier.h"
#include "Tarnwick/scan/base/SiblingNames.h"

namespace Tarnwick {

// Decides the category of listed items while a scan runs. Called from the scan's worker threads;
// implementations must be safe to share.
class EntryClassifier {
public:
    virtual ~EntryClassifier() = default;

    // The category of one listed item from where it is, or none.
    virtual std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory,
                                                 bool isPackage, const SiblingNames& siblingNames) const = 0;

    // The final category of an item given the one decided so far; never none.
    virtual ItemCategory category(std::string_view name, std::optional<ItemCategory> status) const = 0;

    // Whether the first operation needs the sibling names to answer for an item of this name.
    virtual bool needsSiblingNames(std::string_view name) const = 0;

    // The first operation for the entries of the listed folder `folderPath` (normalised), with the
    // same answers. It lives no longer than this classifier.
    virtual std::unique_ptr<FolderEntryClassifier> forFolder(std::string_view folderPath) const {
        (void)folderPath;
        return std::make_unique<EachEntryClassifier>(*this);
    }
};

} // namespace Tarnwick
