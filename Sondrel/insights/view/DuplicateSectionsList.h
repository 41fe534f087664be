#pragma once

#include <memory>
#include <vector>

#include <QListView>

#include "Sondrel/insights/DuplicateSection.h"

namespace Sondrel {

class AppModel;
class DuplicateCardDelegate;
class DuplicateSectionsModel;

// The duplicates list: section titles and group cards as lazily drawn lines. With a model, copy lines
// are selectable insight rows: click, Ctrl-click, double click to reveal and the row menu.
class DuplicateSectionsList final : public QListView {
    Q_OBJECT

public:
    // `model` may be null: the copies are then shown but cannot be selected.
    explicit DuplicateSectionsList(AppModel* model, QWidget* parent = nullptr);

    void setSections(std::shared_ptr<const std::vector<DuplicateSection>> sections);
    const DuplicateSectionsModel& lines() const { return *lines_; }
    // The copy row at a point of the viewport, if any.
    const InsightRow* copyAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    AppModel* model_;
    DuplicateSectionsModel* lines_;
    DuplicateCardDelegate* delegate_;
};

} // namespace Sondrel
