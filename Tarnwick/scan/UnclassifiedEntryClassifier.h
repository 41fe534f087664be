#pragma once

#include "Tarnwick/scan/base/EntryClassifier.h"

namespace Tarnwick {

// The classifier a scan falls back to when the real one cannot be made: every file ends up in `other`.
struct UnclassifiedEntryClassifier final : EntryClassifier {
    std::optional<ItemCategory> category(std::string_view, std::string_view, bool, bool,
                                         const SiblingNames&) const override {
        return std::nullopt;
    }
    ItemCategory category(std::string_view, std::optional<ItemCategory> status) const override {
        return status.value_or(ItemCategory::other);
    }
    bool needsSiblingNames(std::string_view) const override { return false; }
};

} // namespace Tarnwick
