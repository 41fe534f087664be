#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace Sondrel {

class ExploreViewModel;

// The strip under the Explore screen that spells out where the selected item lies: a crumb per folder
// from the scanned root down to the selection (or the folder in focus), then Quick Look for a selected
// file and "Copy", which puts the item's full path on the model's pasteboard. refresh() reads the model
// again; crumbs that do not fit scroll sideways while the buttons stay in view.
class PathBar final : public QWidget {
    Q_OBJECT

public:
    // `onQuickLook` none shows no Quick Look button.
    explicit PathBar(ExploreViewModel& model, std::function<void()> onQuickLook = {}, QWidget* parent = nullptr);

    void refresh();
    // What "Copy" does: the full path of the chain's last node, as text, after clearing the pasteboard.
    void copy();

    const std::vector<int32_t>& chain() const { return chain_; }
    std::vector<QToolButton*> crumbButtons() const;
    QToolButton* quickLookButton() const { return quickLook_; }
    QPushButton* copyButton() const { return copy_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void addChevron();
    void addCrumb(int32_t node);

    QPointer<ExploreViewModel> model_;
    std::function<void()> onQuickLook_;
    std::vector<int32_t> chain_;
    QScrollArea* scroll_;
    QWidget* crumbs_;
    QHBoxLayout* crumbRow_;
    QToolButton* quickLook_;
    QPushButton* copy_;
};

} // namespace Sondrel
