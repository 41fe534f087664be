#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QString>

#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/scanning/EmptyStateContent.h"

namespace Sondrel {

// Every empty or failure state a screen can explain; `nothingFound` names the insight list that came
// out empty. Two values are equal when they are the same case and, for nothingFound, the same kind.
class EmptyStateKind {
public:
    enum class Case : uint8_t {
        nothingFound,
        noScanYet,
        folderUnreadable,
        photosDenied,
        volumeEjected,
        offlineScan,
        itemChanged,
        scanningDisabled,
        cloudGuardFailed,
        scanFailed,
        duplicatesNotChecked,
        duplicatesAfterScan,
        duplicatesFailed,
        scanNotOpen,
        availableAfterScan,
    };

    // Any case but nothingFound, which needs its insight kind.
    constexpr EmptyStateKind(Case kind) : case_(kind) {}
    static constexpr EmptyStateKind nothingFound(InsightKind insight) { return EmptyStateKind(Case::nothingFound, insight); }

    constexpr Case kind() const { return case_; }
    // The empty list's kind: set only for nothingFound.
    constexpr std::optional<InsightKind> insightKind() const {
        if (case_ != Case::nothingFound) return std::nullopt;
        return insight_;
    }

    // The symbol, texts and button of the state, looked up afresh in the current locale. `bundleName`
    // stands in the explanation of cloudGuardFailed.
    EmptyStateContent content(const QString& bundleName, const PlatformWording& wording = PlatformWording::linux()) const;
    // The same with the application's own name.
    EmptyStateContent content() const;

    // The case name, and for nothingFound its insight kind in parentheses: "nothingFound(duplicates)".
    std::string description() const;

    constexpr bool operator==(const EmptyStateKind& other) const {
        if (case_ != other.case_) return false;
        return case_ != Case::nothingFound || insight_ == other.insight_;
    }

private:
    constexpr EmptyStateKind(Case kind, InsightKind insight) : case_(kind), insight_(insight) {}

    Case case_;
    InsightKind insight_ = InsightKind::developerClutter;
};

} // namespace Sondrel
