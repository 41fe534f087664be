/*
 * Keeps one Explore screen in step with the inputs that source_ returns. refresh() either passes
 * new inputs to the existing screen or replaces the screen, and then refills the toolbar slot and
 * reports the title. The slot and the screen can appear in either order: fillToolbarSlot() does
 * nothing until both exist.
 */
#include "Sondrel/explore/view/ExplorePage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Sondrel/explore/view/ExploreView.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"

namespace Sondrel {

ExplorePage::ExplorePage(Source source, std::optional<std::string> path, WindowContext* context, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), path_(std::move(path)), context_(context) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    refresher_->refreshNow();
}

void ExplorePage::refresh() {
    std::optional<ExploreInputs> inputs = source_();
    // Incomplete inputs leave the present screen as it is.
    if (!inputs || inputs->model == nullptr || inputs->background == nullptr || inputs->gui == nullptr) return;
    // Keeping the screen while the model is the same avoids building its widgets anew on each
    // refresh.
    if (view_ != nullptr && view_->model() == inputs->model) {
        view_->setInputs(std::move(*inputs));
        return;
    }
    delete view_;
    view_ = new ExploreView(std::move(*inputs), path_, context_, this);
    view_->onTitleChanged = [this] {
        // The callback is looked up when the title changes, so the owner may set it after the page
        // has been built.
        if (onTitleChanged) onTitleChanged();
    };
    layout()->addWidget(view_);
    fillToolbarSlot();
    if (onTitleChanged) onTitleChanged();
}

QString ExplorePage::screenTitle() const { return view_ != nullptr ? view_->screenTitle() : tr("Explore"); }

QList<QWidget*> ExplorePage::toolbarWidgets() {
    toolbarSlot_ = new QWidget;
    toolbarSlot_->setObjectName(QStringLiteral("exploreToolbarSlot"));
    auto* row = new QHBoxLayout(toolbarSlot_);
    row->setContentsMargins(0, 0, 0, 0);
    toolbarSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    fillToolbarSlot();
    return {toolbarSlot_};
}

void ExplorePage::fillToolbarSlot() {
    if (toolbarSlot_ == nullptr || view_ == nullptr) return;
    QLayout* row = toolbarSlot_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        // Adding these widgets to the row made the slot their parent, so they outlive the screen
        // they came from and must be removed here.
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    for (QWidget* widget : view_->toolbarWidgets()) row->addWidget(widget);
}

} // namespace Sondrel
