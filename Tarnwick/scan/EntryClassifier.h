#pragma once

#include <optional>
#include <string_view>
#include <unordered_set>

#include "Tarnwick/model/ItemCategory.h"

namespace Tarnwick {

// The names of all items listed in one folder; they stay valid for the duration of a call.
using SiblingNames = std::unordered_set<std::string_view>;

// Decides the category of listed items while a scan runs. Called from the scan's builder thread;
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
};

} // namespace Tarnwick
