#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Sondrel/model/base/InsightKind.h"
#include "Tarnwick/rules/ClutterRule.h"

namespace Sondrel {

// The data of one insight card.
struct InsightCardModel {
    // A text kept untranslated with its arguments, so that it is translated in the language current when
    // drawn; "%1", "%2" … in the source take the arguments in order.
    struct Subtitle {
        QString source;
        QStringList arguments;

        QString translated() const;
        bool operator==(const Subtitle&) const = default;
    };

    InsightKind id{};
    std::optional<uint64_t> total;
    Subtitle subtitle;
    QStringList chips;
    std::optional<Tarnwick::ClutterLabel> badge;
    std::optional<QString> valueText;
    std::optional<QString> action;

    bool operator==(const InsightCardModel&) const = default;
};

} // namespace Sondrel
