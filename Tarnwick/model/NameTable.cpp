/*
 * Packs names end to end and records each end as the next name's start, so the offsets stay one
 * longer than the names.
 */
#include "Tarnwick/model/NameTable.h"

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

int64_t NameTable::append(std::string_view name) {
    if (!canAppend(name.size())) return -1;
    bytes.insert(bytes.end(), name.begin(), name.end());
    offsets.push_back(static_cast<uint32_t>(bytes.size()));
    // The offsets begin with a single 0, so the first append leaves two of them and returns 0.
    return static_cast<int64_t>(offsets.size()) - 2;
}

bool NameTable::appendCopy(int64_t index, const NameTable& other) {
    const std::string_view source = other.rawName(index);
    if (!canAppend(source.size())) return false;
    bytes.insert(bytes.end(), source.begin(), source.end());
    offsets.push_back(static_cast<uint32_t>(bytes.size()));
    return true;
}

std::string NameTable::name(int64_t index) const { return text::repairedUtf8(rawName(index)); }

} // namespace Tarnwick
