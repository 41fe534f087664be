#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sondrel/insights/InsightRow.h"
#include "Tarnwick/model/values/FileTimestamp.h"

namespace Sondrel {

// One group of identical files (id: the content digest in lower-case hex), or of cloud-only files that
// only share name and size (id: "possible:" and the first file's path).
struct DuplicateGroupRow {
    std::string id;
    std::string name;
    uint64_t sizePerCopy = 0;
    std::vector<InsightRow> copies;
    uint64_t estimatedFreed = 0;
    bool hasSharedStorage = false;
    bool isVerified = false;
    std::optional<Tarnwick::FileTimestamp> modified;

    bool operator==(const DuplicateGroupRow&) const = default;
};

// A list of groups made once and handed on without copying: tens of thousands of groups copy slowly.
using SharedGroups = std::shared_ptr<const std::vector<DuplicateGroupRow>>;

} // namespace Sondrel
