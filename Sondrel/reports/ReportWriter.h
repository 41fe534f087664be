#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>

namespace Sondrel {

// Where a report is written: the save panel's answer.
struct ReportWriter {
    enum class Panel : uint8_t { csv, pdf, image };

    struct Choice {
        std::string path;
        bool operator==(const Choice&) const = default;
    };

    // Given a suggested file name and a content type, the chosen place, or nothing when cancelled.
    using Chooser = std::function<std::optional<Choice>(const QString& suggestedName, const QString& contentType)>;

    // The save panel for `panel`; GUI thread only.
    static Chooser savePanelChooser(Panel panel);
};

} // namespace Sondrel
