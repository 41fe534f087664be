#pragma once

#include <vector>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/cloud/CloudSummary.h"

namespace Sondrel {

// The figures of one cloud location as the Cloud screen lists them.
struct CloudScreenModel {
    struct Fact {
        QString label;
        QString value;
        bool operator==(const Fact&) const = default;
    };

    Tarnwick::CloudSummary summary;
    bool binary = false;

    // In the cloud, on this computer, only in the cloud, folders not looked into: four rows.
    std::vector<Fact> facts(const PlatformWording& wording = PlatformWording::linux()) const;
    // The screen's help, shared by its header and its foot.
    static QString helpText(const PlatformWording& wording = PlatformWording::linux());
};

} // namespace Sondrel
