#pragma once

#include <cstdint>

#include <QString>

namespace Sondrel {

// How an item action ended; `message` only for failed.
struct ActionOutcome {
    enum class Case : uint8_t { failed, done, cancelledByUser, changedSinceScan, missing, offline };

    Case kind = Case::done;
    QString message;

    static ActionOutcome failed(QString message) { return {Case::failed, std::move(message)}; }
    static ActionOutcome of(Case kind) { return {kind, {}}; }

    bool operator==(const ActionOutcome&) const = default;
};

} // namespace Sondrel
