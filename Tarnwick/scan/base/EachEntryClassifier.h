#pragma once

#include "Tarnwick/scan/base/FolderEntryClassifier.h"

namespace Tarnwick {

class EntryClassifier;

// Asks the classifier afresh for every entry; for classifiers with nothing to share.
class EachEntryClassifier final : public FolderEntryClassifier {
public:
    explicit EachEntryClassifier(const EntryClassifier& classifier) : classifier_(classifier) {}

    std::optional<ItemCategory> category(std::string_view path, std::string_view name, bool isDirectory,
                                         bool isPackage, const SiblingNames& siblingNames) const override;

private:
    const EntryClassifier& classifier_;
};

} // namespace Tarnwick
