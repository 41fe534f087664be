#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

class QStackedWidget;

namespace Sondrel {

// What the Photos estimate is doing, one page per phase: not included, waiting for access, reading
// with a progress bar, the estimate with its tables, access off, or failed. It only shows.
class PhotosView : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    PhotosView(const PhotosCoordinator::Phase& phase, bool binary, std::function<void()> onOpenSettings,
               QWidget* parent = nullptr);

    static QString title();
    QString screenTitle() const override { return title(); }
    std::optional<ScreenHeader> screenHeader() const override { return ScreenHeader{.title = title()}; }
    // Shows another phase in place of the one on show.
    void setPhase(const PhotosCoordinator::Phase& phase, bool binary);

private:
    QWidget* messagePage(const QString& text);
    QWidget* progressPage(int64_t done, int64_t total);
    QWidget* estimatePage(const Ellesmoor::PhotosLibraryEstimate& estimate, bool binary);

    QStackedWidget* pages_ = nullptr;
    std::function<void()> onOpenSettings_;
};

} // namespace Sondrel
