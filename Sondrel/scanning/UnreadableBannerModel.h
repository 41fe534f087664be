#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/scan/ListingError.h"
#include "Tarnwick/scan/ScanResult.h"

namespace Sondrel {

// Where a system keeps what a scan may be refused: the prefix a data volume puts before every path
// (none on Linux), the folders inside the home whose refusal means the access grant was off (none on
// Linux: there is no such grant), and the prefixes below which an unreadable item counts as lying
// elsewhere rather than being a system item.
struct UnreadablePlatform {
    std::string dataVolumePrefix;
    std::vector<std::string> protectedInHome;
    std::vector<std::string> elsewherePrefixes;

    static UnreadablePlatform macOS();
    // `homePath` gives the first component that holds the users' homes ("/home/" for "/home/ann").
    static UnreadablePlatform linux(const std::string& homePath);

    bool operator==(const UnreadablePlatform&) const = default;
};

// What the banner about a scan's unreadable items says: a title, a summary, the first items with a
// reason each, and whether the missing access grant is the likely cause. Worked out once per result.
struct UnreadableBannerModel {
    struct Row {
        std::string path; // as the scan recorded it: exact bytes
        QString reason;
        bool operator==(const Row&) const = default;
    };

    static constexpr std::size_t maxRows = 8;

    QString title;
    std::vector<Row> rows;
    int64_t more = 0;
    bool offersFix = false;
    bool accessWasOff = false;
    QString summary;

    bool operator==(const UnreadableBannerModel&) const = default;

    // Nothing when the result has no issues.
    static std::optional<UnreadableBannerModel> make(const Tarnwick::ScanResult& result, const std::string& home,
                                                     const UnreadablePlatform& platform,
                                                     const PlatformWording& wording = PlatformWording::linux());
    static QString reasonText(const Tarnwick::ListingError& reason,
                              const PlatformWording& wording = PlatformWording::linux());
};

} // namespace Sondrel
