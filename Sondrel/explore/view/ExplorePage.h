#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Sondrel/explore/ExploreInputs.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

class QHBoxLayout;

namespace Sondrel {

class ExploreView;
class ObservedRefresh;
class WindowContext;

// The window's Explore page: the Explore screen of whichever scan the model shows. It reads the model's
// inputs inside observation tracking; newer inputs for the same Explore model go to the screen, and
// another model (another root) gets a screen of its own, its toolbar row in the same toolbar slot.
class ExplorePage final : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    using Source = std::function<std::optional<ExploreInputs>()>;

    ExplorePage(Source source, std::optional<std::string> path, WindowContext* context, QWidget* parent = nullptr);

    ExploreView* view() const { return view_; }

    QString screenTitle() const override;
    QList<QWidget*> toolbarWidgets() override;

private:
    void refresh();
    void fillToolbarSlot();

    Source source_;
    std::optional<std::string> path_;
    QPointer<WindowContext> context_;
    ObservedRefresh* refresher_;
    ExploreView* view_ = nullptr;
    QPointer<QWidget> toolbarSlot_;
};

} // namespace Sondrel
