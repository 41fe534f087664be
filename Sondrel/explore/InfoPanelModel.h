#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Sondrel {

// The facts the Info panel shows about one item, gathered when the user asks for them.
struct InfoPanelModel {
    using Date = std::chrono::system_clock::time_point;

    // One labelled line of the panel; lines are told apart by their label.
    struct Row {
        QString label;
        QString value;
        bool operator==(const Row&) const = default;
    };

    // The item's absolute path, as bytes.
    std::string path{};
    Tarnwick::SizePair size{};
    // Items inside a folder or package; none for anything else.
    std::optional<uint32_t> items{};
    QString kind{};
    std::optional<Date> created{};
    Date modified{};
    std::optional<Date> lastOpened{};
    Tarnwick::Residency cloud = Tarnwick::Residency::local;
    std::vector<ItemTag> tags{};
    // The item on disk no longer matches the scan.
    bool changedSinceScan = false;

    bool operator==(const InfoPanelModel&) const = default;

    // Path, Size, On disk, Items (when set), Kind, Created, Modified, Last opened, Cloud status, and
    // Changed last when the item has changed.
    // The cloud status of a local item names the computer in the words of `wording`.
    std::vector<Row> rows(bool useBinaryUnits, const PlatformWording& wording = PlatformWording::linux()) const;
    // The last component of the path, shown as the panel's title.
    QString title() const;

    // The fixed item of the sample-data mode, made once.
    static const InfoPanelModel& sample();
};

} // namespace Sondrel
