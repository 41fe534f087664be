/*
 * Models a screen as a variant with one small struct per case, so a payload exists only while its
 * case is selected. The static functions build a value, kind() tells which case it holds, and as()
 * reaches the payload. Equality is defaulted all the way down, and the std::hash specialization
 * lets a destination key an unordered container.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "Sondrel/model/base/InsightKind.h"
#include "Tarnwick/cloud/CloudLocation.h"

namespace Sondrel {

// The screen the main window shows. Equal when the same case with equal payloads.
struct Destination {
    struct Overview {
        bool operator==(const Overview&) const = default;
    };
    struct Explore {
        std::optional<std::string> path; // the folder in focus; nothing for the root
        bool operator==(const Explore&) const = default;
    };
    struct Insight {
        InsightKind kind{};
        bool operator==(const Insight&) const = default;
    };
    struct Cloud {
        Tarnwick::CloudLocation location;
        bool operator==(const Cloud&) const = default;
    };
    struct Photos {
        bool operator==(const Photos&) const = default;
    };
    struct Drive {
        std::string volumeID;
        bool operator==(const Drive&) const = default;
    };
    struct Scanning {
        bool operator==(const Scanning&) const = default;
    };
    struct ReviewTray {
        bool operator==(const ReviewTray&) const = default;
    };

    // The cases in their declared order.
    enum class Case : uint8_t { overview, explore, insight, cloud, photos, drive, scanning, reviewTray };

    // The alternatives must stand in the same order as the enumerators of Case, because kind()
    // casts the index: a Drive sits at index 5, which is Case::drive. A new case needs the same
    // position in both, and in the name table behind caseName. A default-constructed destination
    // holds the first alternative, Overview.
    std::variant<Overview, Explore, Insight, Cloud, Photos, Drive, Scanning, ReviewTray> value;

    static Destination overview() { return {Overview{}}; }
    // Called without an argument it means the root, which is not equal to an explore of an empty
    // path.
    static Destination explore(std::optional<std::string> path = std::nullopt) { return {Explore{std::move(path)}}; }
    static Destination insight(InsightKind kind) { return {Insight{kind}}; }
    static Destination cloud(Tarnwick::CloudLocation location) { return {Cloud{std::move(location)}}; }
    static Destination photos() { return {Photos{}}; }
    static Destination drive(std::string volumeID) { return {Drive{std::move(volumeID)}}; }
    static Destination scanning() { return {Scanning{}}; }
    static Destination reviewTray() { return {ReviewTray{}}; }

    Case kind() const { return static_cast<Case>(value.index()); }
    template <typename C>
    const C* as() const {
        // Null when another case is held. The pointer refers into this destination, so it must not
        // be used after the destination is reassigned or destroyed.
        return std::get_if<C>(&value);
    }

    // The case name, with its payload: "overview", "explore(/home/a)", "insight(duplicates)", "drive(<id>)".
    std::string description() const;

    bool operator==(const Destination&) const = default;
};

std::string_view caseName(Destination::Case kind);

} // namespace Sondrel

template <>
struct std::hash<Sondrel::Destination> {
    size_t operator()(const Sondrel::Destination& destination) const noexcept;
};
