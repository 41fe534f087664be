#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "Sondrel/explore/ExploreInputs.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/view/ExploreToolbar.h"
#include "Sondrel/explore/FolderOutlineState.h"
#include "Sondrel/shell/kit/ScreenChrome.h"
#include "Sondrel/views/TreemapState.h"

class QStackedWidget;

namespace Sondrel {

class EmptyStateView;
class ExploreSplitArea;
class ExtensionFilterView;
class FolderOutlineView;
class IncompleteScanNote;
class ObservedRefresh;
class PathBar;
class TreemapView;
class WindowContext;
struct InsightRow;

// The screen that walks one scan's tree: the offline and incomplete notes, then the filter list, the
// unreadable-folder state or the layout the model asks for (treemap, table, or both with a handle), and
// the path bar. Everything shown comes from the Explore model; one refresh() inside observation
// tracking describes the treemap and the table anew and applies both, and changes within one turn of
// the event loop give one refresh. The toolbar row goes to the window's toolbar.
class ExploreView final : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    static inline const QString offlineIdentifier = QStringLiteral("offlineNote");
    static inline const QString incompleteIdentifier = QStringLiteral("incompleteNote");

    // `path`: a path the window wants revealed. `context` gives the window's published values; none
    // means no palette, no extension filter action and no rescan target.
    ExploreView(ExploreInputs inputs, std::optional<std::string> path, WindowContext* context,
                QWidget* parent = nullptr);
    ~ExploreView() override;

    // Newer inputs for the same Explore model (a new scan of the root, other units, the drive gone).
    void setInputs(ExploreInputs inputs);
    // Runs the refresh now (it also runs on its own after every change it read).
    void refreshNow();

    QString screenTitle() const override;
    // Told when the folder in focus, and so the title, changes.
    std::function<void()> onTitleChanged;
    QList<QWidget*> toolbarWidgets() override;

    // What the toolbar is given at the current width, and the whole-scan or folder rescan scope.
    ExploreToolbar::Content toolbarContent() const;
    std::optional<RescanScope> rescanScope() const;

    // What the treemap and the table were last told.
    const TreemapState& treemapState() const { return treemapState_; }
    const FolderOutlineState& tableState() const { return tableState_; }

    ExploreViewModel* model() const { return inputs_.model; }
    TreemapView* treemap() const { return treemap_; }
    FolderOutlineView* table() const { return table_; }
    PathBar* pathBar() const { return pathBar_; }
    ExtensionFilterView* filterView() const { return filterView_; }
    EmptyStateView* emptyState() const { return emptyState_; }
    ExploreSplitArea* splitArea() const { return splitArea_; }
    QStackedWidget* mainArea() const { return main_; }
    IncompleteScanNote* offlineNote() const { return offlineNote_; }
    IncompleteScanNote* incompleteNote() const { return incompleteNote_; }
    ExploreToolbar* toolbar() const { return toolbar_; }
    // How often the model was handed a new tree by this screen.
    int treeReplacements() const { return treeReplacements_; }

    // Clearing the filter, and opening one of its rows.
    void clearFilter();
    void openFilterRow(const InsightRow& row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void runTreeTask();
    void runRevealTask();
    void showMainArea(int32_t focus);
    void applyViews(int32_t focus);
    TreemapState makeTreemapState(int32_t focus) const;
    FolderOutlineState makeTableState(int32_t focus) const;
    void updateToolbar();
    void showNotes();
    WindowValues windowValues() const;

    ExploreInputs inputs_;
    std::optional<std::string> path_;
    QPointer<WindowContext> context_;
    ObservedRefresh* refresher_;
    IncompleteScanNote* offlineNote_ = nullptr;
    QWidget* offlineDivider_ = nullptr;
    IncompleteScanNote* incompleteNote_ = nullptr;
    QWidget* incompleteDivider_ = nullptr;
    QStackedWidget* main_;
    ExtensionFilterView* filterView_;
    QWidget* emptyHolder_;
    EmptyStateView* emptyState_ = nullptr;
    ExploreSplitArea* splitArea_;
    TreemapView* treemap_;
    FolderOutlineView* table_;
    PathBar* pathBar_;
    QPointer<ExploreToolbar> toolbar_;
    TreemapState treemapState_;
    FolderOutlineState tableState_;
    std::optional<uint64_t> seenGeneration_;
    bool revealDone_ = false;
    bool treemapApplied_ = false;
    double width_ = 0;
    int treeReplacements_ = 0;
    QString title_;
};

} // namespace Sondrel
