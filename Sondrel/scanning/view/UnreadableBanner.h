#pragma once

#include <functional>

#include <QFrame>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/scanning/UnreadableBannerModel.h"

class QLabel;
class QPushButton;

namespace Sondrel {

// The Overview's note about a scan's unreadable items: a title and summary, a toggle that shows the
// first items with their reasons, and, when a missing access grant is the likely cause and the window
// gives a fix, a button that leads to it. The warning form stands out; the plain one is a quiet card.
class UnreadableBanner : public QFrame {
    Q_OBJECT

public:
    UnreadableBanner(UnreadableBannerModel model, std::function<void()> onFix,
                     const PlatformWording& wording = PlatformWording::linux(), QWidget* parent = nullptr);

    const UnreadableBannerModel& model() const { return model_; }
    bool showsItems() const { return showsItems_; }
    void setShowsItems(bool shows);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeFirstLine(const PlatformWording& wording);
    QWidget* makeItems();

    UnreadableBannerModel model_;
    std::function<void()> onFix_;
    bool showsItems_ = false;
    QPushButton* toggle_ = nullptr;
    QWidget* items_ = nullptr;
};

} // namespace Sondrel
