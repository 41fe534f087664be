/*
 * Stacks a spinner and a caption between two equal stretches, which share the spare height and so
 * keep the pair in the middle; the kind is stored but does not change what is shown.
 */
#include "Sondrel/insights/view/InsightComputingView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/Spinner.h"

namespace Sondrel {

InsightComputingView::InsightComputingView(InsightKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(new Spinner(14, this), 0, Qt::AlignHCenter);
    column->addWidget(makeSecondaryLabel(tr("Working this out…"), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace Sondrel
