#pragma once

#include <string_view>
#include <vector>

namespace Tarnwick {

// What a location list says of the entries of one folder. Every entry lies in the list when the
// folder does; otherwise only an entry that is itself one of the list's folders, since a name holds
// no "/" and so cannot reach further down.
class FolderLocations {
public:
    FolderLocations() = default;
    // `entryNames` view the list's own folders, which outlive this.
    FolderLocations(bool folderIsInside, std::vector<std::string_view> entryNames)
        : folderIsInside_(folderIsInside), entryNames_(std::move(entryNames)) {}

    // Whether containsEntry gives every name the same answer.
    bool entriesAlike() const { return folderIsInside_ || entryNames_.empty(); }

    bool containsEntry(std::string_view name) const {
        if (folderIsInside_) return true;
        for (std::string_view entryName : entryNames_)
            if (entryName == name) return true;
        return false;
    }

private:
    bool folderIsInside_ = false;
    std::vector<std::string_view> entryNames_;
};

} // namespace Tarnwick
