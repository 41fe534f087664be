/*
 * Passes each question straight to the classifier it refers to and stores no answers, so that
 * classifier must outlive this object.
 */
#include "Tarnwick/scan/base/EachEntryClassifier.h"

#include "Tarnwick/scan/base/EntryClassifier.h"

namespace Tarnwick {

std::optional<ItemCategory> EachEntryClassifier::category(std::string_view path, std::string_view name,
                                                          bool isDirectory, bool isPackage,
                                                          const SiblingNames& siblingNames) const {
    return classifier_.category(path, name, isDirectory, isPackage, siblingNames);
}

} // namespace Tarnwick
