#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Sondrel/insights/ItemTagList.h"
#include "Sondrel/insights/RowDetail.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Sondrel {

// One item of an insight list, or one copy in a duplicate group. `name` and `path` keep the exact bytes
// of the tree, so that the row can be looked up again; widgets show them through displayText.
//
// An item's name is nearly always the last component of its path, and lists hold millions of rows: the
// name is then read from the path, and kept apart only when it differs (a row for no item, or a root).
struct InsightRow {
    InsightRow() = default;
    InsightRow(std::string_view name, std::string path, uint64_t generation = 0, Tarnwick::SizePair size = {},
               ItemTagList tags = {}, RowDetail detail = {});
    InsightRow(const InsightRow& other);
    InsightRow(InsightRow&&) noexcept = default;
    InsightRow& operator=(const InsightRow& other);
    InsightRow& operator=(InsightRow&&) noexcept = default;
    ~InsightRow() = default;

    std::string_view name() const { return ownName_ ? std::string_view(*ownName_) : lastComponent(path_); }
    // Empty: the row stands for no item on disk.
    const std::string& path() const { return path_; }
    // Each keeps the other as it was.
    void setName(std::string_view name);
    void setPath(std::string path);

    uint64_t generation = 0;
    Tarnwick::SizePair size;
    ItemTagList tags;
    RowDetail detail;

    // What tells rows apart: the item's path, or the name of a row that stands for no item (a kind of
    // file). Not kept apart from them: a second copy of every path would be a third of a list's memory.
    std::string_view id() const { return path_.empty() ? name() : std::string_view(path_); }

    friend bool operator==(const InsightRow& left, const InsightRow& right);

private:
    static std::string_view lastComponent(std::string_view path) { return path.substr(path.rfind('/') + 1); }

    std::string path_;
    std::unique_ptr<std::string> ownName_; // none: the name is the last component of the path
};

// A list of rows made once and handed on without copying: a table tells an unchanged list by its storage.
using SharedRows = std::shared_ptr<const std::vector<InsightRow>>;

inline SharedRows sharedRows(std::vector<InsightRow> rows) {
    return std::make_shared<const std::vector<InsightRow>>(std::move(rows));
}

} // namespace Sondrel
