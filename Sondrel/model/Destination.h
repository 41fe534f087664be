#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "Sondrel/model/InsightKind.h"
#include "Tarnwick/cloud/CloudLocation.h"

namespace Sondrel {

// What the main window shows. Two destinations are equal when they are the same case with equal payloads.
class Destination {
public:
    enum class Case : uint8_t { explore, insight, cloud, drive, overview, photos, scanning, reviewTray };

    static Destination explore(std::optional<std::string> path = std::nullopt);
    static Destination insight(InsightKind kind);
    static Destination cloud(Tarnwick::CloudLocation location);
    static Destination drive(std::string volumeID);
    static Destination overview() { return Destination(Case::overview); }
    static Destination photos() { return Destination(Case::photos); }
    static Destination scanning() { return Destination(Case::scanning); }
    static Destination reviewTray() { return Destination(Case::reviewTray); }

    Case kind() const { return case_; }
    // The folder Explore opens on: set only for explore with a path.
    const std::optional<std::string>& explorePath() const { return path_; }
    std::optional<InsightKind> insightKind() const;
    const std::optional<Tarnwick::CloudLocation>& cloudLocation() const { return location_; }
    // The volume's id: empty for every case but drive.
    const std::string& driveID() const { return driveID_; }

    bool operator==(const Destination& other) const;

    // The case name with its payload in parentheses: "insight(duplicates)", "overview".
    QString description() const;

private:
    explicit Destination(Case kind) : case_(kind) {}

    Case case_;
    std::optional<std::string> path_;
    InsightKind insight_ = InsightKind::developerClutter;
    std::optional<Tarnwick::CloudLocation> location_;
    std::string driveID_;
};

} // namespace Sondrel
