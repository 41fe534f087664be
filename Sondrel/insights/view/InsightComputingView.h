#pragma once

#include <QWidget>

#include "Sondrel/model/base/InsightKind.h"

namespace Sondrel {

// What an insight list shows until its insights pass has delivered: a small spinner over "Working this
// out…", centred in the space offered. Every kind looks the same.
class InsightComputingView : public QWidget {
    Q_OBJECT

public:
    explicit InsightComputingView(InsightKind kind, QWidget* parent = nullptr);

    InsightKind kind() const { return kind_; }

private:
    InsightKind kind_;
};

} // namespace Sondrel
