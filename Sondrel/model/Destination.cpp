/*
 * Builds the values that say what the main window shows, compares them and writes them as text. A
 * factory with a payload fills just the field that belongs to its case, and the other fields keep
 * their defaults. Comparison and description therefore choose the field to look at by the case.
 */
#include "Sondrel/model/Destination.h"

#include <array>
#include <string_view>

namespace Sondrel {

Destination Destination::explore(std::optional<std::string> path) {
    Destination destination(Case::explore);
    destination.path_ = std::move(path);
    return destination;
}

Destination Destination::insight(InsightKind kind) {
    Destination destination(Case::insight);
    destination.insight_ = kind;
    return destination;
}

Destination Destination::cloud(Tarnwick::CloudLocation location) {
    Destination destination(Case::cloud);
    destination.location_ = std::move(location);
    return destination;
}

Destination Destination::drive(std::string volumeID) {
    Destination destination(Case::drive);
    destination.driveID_ = std::move(volumeID);
    return destination;
}

// insight_ holds a default kind in every other case too, so the case is checked first; overview
// gives nullopt, not that default.
std::optional<InsightKind> Destination::insightKind() const {
    if (case_ != Case::insight) return std::nullopt;
    return insight_;
}

bool Destination::operator==(const Destination& other) const {
    if (case_ != other.case_) return false;
    switch (case_) {
    case Case::explore: return path_ == other.path_;
    case Case::insight: return insight_ == other.insight_;
    case Case::cloud: return location_ == other.location_;
    case Case::drive: return driveID_ == other.driveID_;
    default: return true;
    }
}

QString Destination::description() const {
    // Indexed by the numeric value of Case, so the order must follow the enum: drive is 3 and
    // finds "drive". A new case needs its name at the same position.
    static constexpr std::array<std::string_view, 8> names{"explore",  "insight", "cloud",    "drive",
                                                           "overview", "photos",  "scanning", "reviewTray"};
    const std::string_view name = names[static_cast<std::size_t>(case_)];
    QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    auto withPayload = [&](QString payload) { return text + u'(' + payload + u')'; };
    switch (case_) {
    case Case::explore: return path_ ? withPayload(QString::fromStdString(*path_)) : withPayload(QStringLiteral("nil"));
    case Case::insight: {
        const std::string_view raw = rawValue(insight_);
        return withPayload(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    }
    // Destination::cloud is the only maker of this case and sets location_, so the optional holds
    // a value here.
    case Case::cloud: return withPayload(QString::fromStdString(location_->displayName));
    case Case::drive: return withPayload(QString::fromStdString(driveID_));
    default: return text;
    }
}

} // namespace Sondrel
