/*
 * Turns a destination into readable text and into a hash, both built from the case and its
 * payload. One visitor supplies the payload as a string; a case without data gives an empty one.
 * Destinations that compare equal hash equally, as unordered containers need.
 */
#include "Sondrel/model/base/Destination.h"

#include <array>

namespace Sondrel {

namespace {

struct Payload {
    std::string operator()(const Destination::Overview&) const { return {}; }
    std::string operator()(const Destination::Explore& explore) const { return explore.path.value_or(""); }
    std::string operator()(const Destination::Insight& insight) const { return std::string(rawValue(insight.kind)); }
    std::string operator()(const Destination::Cloud& cloud) const { return cloud.location.path; }
    std::string operator()(const Destination::Photos&) const { return {}; }
    std::string operator()(const Destination::Drive& drive) const { return drive.volumeID; }
    std::string operator()(const Destination::Scanning&) const { return {}; }
    std::string operator()(const Destination::ReviewTray&) const { return {}; }
};

} // namespace

std::string_view caseName(Destination::Case kind) {
    // The Case value is the index, so the names must keep the enum's order: scanning is 6 and
    // takes the seventh name.
    static constexpr std::array<std::string_view, 8> names{"overview", "explore", "insight",  "cloud",
                                                           "photos",   "drive",   "scanning", "reviewTray"};
    return names[static_cast<size_t>(kind)];
}

std::string Destination::description() const {
    std::string text(caseName(kind()));
    // An explore without a path is written as "explore", while one whose path is an empty string
    // is written as "explore()".
    const bool hasPayload = kind() == Case::insight || kind() == Case::cloud || kind() == Case::drive ||
                            (kind() == Case::explore && std::get<Explore>(value).path);
    if (hasPayload) text += "(" + std::visit(Payload{}, value) + ")";
    return text;
}

} // namespace Sondrel

size_t std::hash<Sondrel::Destination>::operator()(const Sondrel::Destination& destination) const noexcept {
    // Starting from the case number separates cases with equal payload text: overview mixes 0 * 31
    // with the hash of "", photos 4 * 31.
    size_t seed = static_cast<size_t>(destination.kind());
    // The visitor gives only the path of a cloud location, so the location's own hash is used here
    // instead.
    if (const auto* cloud = destination.as<Sondrel::Destination::Cloud>())
        seed = seed * 31 + std::hash<Tarnwick::CloudLocation>{}(cloud->location);
    else
        seed = seed * 31 + std::hash<std::string>{}(std::visit(Sondrel::Payload{}, destination.value));
    return seed;
}
