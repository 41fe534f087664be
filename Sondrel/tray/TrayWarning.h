#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

// One warning about the gathered items. The payload is a duplicate group's name (everyCopySelected) or
// an item's path as exact bytes (the other three).
struct TrayWarning {
    enum class Kind : uint8_t {
        everyCopySelected,
        reviewFirst,
        coveredByParent,
        cloudOnly,
    };

    Kind kind = Kind::reviewFirst;
    std::string payload;

    static TrayWarning everyCopySelected(std::string group) { return {Kind::everyCopySelected, std::move(group)}; }
    static TrayWarning reviewFirst(std::string path) { return {Kind::reviewFirst, std::move(path)}; }
    static TrayWarning coveredByParent(std::string path) { return {Kind::coveredByParent, std::move(path)}; }
    static TrayWarning cloudOnly(std::string path) { return {Kind::cloudOnly, std::move(path)}; }

    // The sentence shown for it; every name in it passes through displayText.
    QString text(const PlatformWording& wording = PlatformWording::linux()) const;

    bool operator==(const TrayWarning&) const = default;
};

// The text after the last "/", trailing slashes ignored; "/" for a path made only of slashes.
std::string lastPathComponent(std::string_view path);

} // namespace Sondrel

template <>
struct std::hash<Sondrel::TrayWarning> {
    size_t operator()(const Sondrel::TrayWarning& warning) const noexcept {
        return std::hash<std::string>{}(warning.payload) * 31 + static_cast<size_t>(warning.kind);
    }
};
