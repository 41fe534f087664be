#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/overview/PhotosCoordinator.h"

class QStackedWidget;

namespace Sondrel {

// What the Photos estimate is doing, one page per phase: not included, waiting for access, reading
// with a progress bar, the estimate with its tables, access off, or failed. It only shows.
class PhotosView : public QWidget {
    Q_OBJECT

public:
    PhotosView(const PhotosCoordinator::Phase& phase, bool binary, std::function<void()> onOpenSettings,
               QWidget* parent = nullptr);

    static QString title();

private:
    QWidget* messagePage(const QString& text);
    QWidget* progressPage(int64_t done, int64_t total);
    QWidget* estimatePage(const Ellesmoor::PhotosLibraryEstimate& estimate, bool binary);

    QStackedWidget* pages_ = nullptr;
};

} // namespace Sondrel
