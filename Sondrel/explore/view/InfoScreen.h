#pragma once

#include <QWidget>

#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

namespace Sondrel {

class InfoPanel;

// The Info panel of one item on a page of its own, centred: what the window shows for the info screen.
class InfoScreen final : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    InfoScreen(const InfoPanelModel& model, bool useBinaryUnits, QString title, QWidget* parent = nullptr);

    InfoPanel* panel() const { return panel_; }
    QString screenTitle() const override { return title_; }
    std::optional<ScreenHeader> screenHeader() const override { return ScreenHeader{.title = title_}; }

private:
    InfoPanel* panel_;
    QString title_;
};

} // namespace Sondrel
