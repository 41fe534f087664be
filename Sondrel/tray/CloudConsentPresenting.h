#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

namespace Sondrel {

// Asks before an item whose data may sit only in a cloud drive is opened or previewed.
class CloudConsentPresenting {
public:
    virtual ~CloudConsentPresenting() = default;

    // `size`: what may be downloaded, nothing when unknown. `answer` runs later on the GUI thread, true
    // when the user chose to open the item.
    virtual void confirm(std::optional<uint64_t> size, const QString& provider, std::function<void(bool)> answer) = 0;
};

} // namespace Sondrel
