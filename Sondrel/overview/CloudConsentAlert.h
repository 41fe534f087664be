#pragma once

#include <functional>

#include "Sondrel/tray/CloudConsentPresenting.h"

namespace Sondrel {

// The question as a window-modal alert: "Open" is the default, "Cancel" answers Escape.
class CloudConsentAlert : public CloudConsentPresenting {
public:
    // `useBinaryUnits` is read anew for each question.
    explicit CloudConsentAlert(std::function<bool()> useBinaryUnits);

    void confirm(std::optional<uint64_t> size, const QString& provider, std::function<void(bool)> answer) override;

    static QString title();
    static QString informativeText(std::optional<uint64_t> size, const QString& provider, bool useBinaryUnits);

private:
    std::function<bool()> useBinaryUnits_;
};

} // namespace Sondrel
