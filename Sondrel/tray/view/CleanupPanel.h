#pragma once

#include <QFrame>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/tray/CleanupResult.h"

namespace Sondrel {

// What "Did It Work?" found ("cleanupResult"): the reasons why less was freed than estimated, then the
// three figures, on a rounded "field" background. Every line wraps rather than being cut.
class CleanupPanel : public QFrame {
    Q_OBJECT

public:
    CleanupPanel(const CleanupResult& result, bool useBinaryUnits, const PlatformWording& wording = PlatformWording::linux(),
                 QWidget* parent = nullptr);

    static constexpr int padding = 10;
    static constexpr int radius = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Sondrel
