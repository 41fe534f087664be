/*
 * Gives the model to a child panel and centres it in a one-cell grid, so the panel keeps its own
 * size while the page grows around it.
 */
#include "Sondrel/explore/view/InfoScreen.h"

#include <QGridLayout>

#include "Sondrel/explore/view/InfoPanel.h"

namespace Sondrel {

InfoScreen::InfoScreen(const InfoPanelModel& model, bool useBinaryUnits, QString title, QWidget* parent)
    : QWidget(parent), panel_(new InfoPanel(this)), title_(std::move(title)) {
    setObjectName(QStringLiteral("info"));
    auto* centre = new QGridLayout(this);
    centre->addWidget(panel_, 0, 0, Qt::AlignCenter);
    panel_->setModel(model, useBinaryUnits);
}

} // namespace Sondrel
