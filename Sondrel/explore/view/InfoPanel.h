#pragma once

#include <QFrame>

#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/model/base/PlatformWording.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace Sondrel {

// One item's facts in a card 400 wide: its name, its tags, and the labelled rows of its model. Values
// can be selected and copied; the path wraps anywhere, so what is copied is the path itself.
class InfoPanel final : public QFrame {
    Q_OBJECT

public:
    explicit InfoPanel(QWidget* parent = nullptr);

    void setModel(const InfoPanelModel& model, bool useBinaryUnits,
                  const PlatformWording& wording = PlatformWording::linux());
    const InfoPanelModel& model() const { return model_; }

    static constexpr int panelWidth = 400;
    static constexpr int padding = 20;
    static constexpr double cornerRadius = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void clearRows();

    InfoPanelModel model_;
    QLabel* title_;
    QWidget* tagRow_;
    QHBoxLayout* tagLayout_;
    QGridLayout* grid_;
};

} // namespace Sondrel
