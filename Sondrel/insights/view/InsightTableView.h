#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "Sondrel/insights/InsightTableDataSource.h"
#include "Sondrel/model/base/InsightKind.h"

class QLabel;
class QMenu;

namespace Sondrel {

class AppModel;
class FolderTreeView;
class InsightTableModel;

// An insight list as a table: Name, Where, On disk and Details, a title line per titled section,
// sorting by a click on Name, Where or On disk, a selection that is the model's insight selection, a
// right-click menu of the selected rows and a double click that reveals a row. The host hands it the
// list's kind, sections and units whenever they may have changed; unchanged input reloads nothing.
class InsightTableView final : public QWidget {
    Q_OBJECT

public:
    struct Input {
        InsightKind kind = InsightKind::largestFiles;
        std::vector<InsightTableSection> sections;
        bool useBinaryUnits = false;
    };

    static constexpr int backgroundThreshold = 5000;

    InsightTableView(AppModel& model, Input input, QWidget* parent = nullptr);
    ~InsightTableView() override;

    void update(Input input);

    FolderTreeView& table() const { return *table_; }
    QLabel& sortingLabel() const { return *sortingLabel_; }
    const InsightTableDataSource& data() const { return *data_; }
    InsightKind kind() const { return kind_; }
    // The rows of the selected lines, in line order.
    std::vector<InsightRow> selectedRows() const;
    // The menu for a right-click on `line`, after selecting it alone unless it is selected; nothing for
    // a title line or past the last line.
    QMenu* menu(int line);
    int reloadCount() const { return reloads_; }

    // The order a kind starts in: the mapping's for old installers, else largest first.
    static std::optional<InsightSort> defaultSort(InsightKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    void reload();
    void showSortIndicators();
    void headerClicked(int section);
    void selectionChanged();
    void doubleClicked(const QModelIndex& index);
    void fillWidth();
    void placeSortingLabel();
    void showLocationFor(InsightKind kind);

    AppModel& model_;
    Input input_;
    std::shared_ptr<InsightTableDataSource> data_;
    InsightTableModel* tableModel_ = nullptr;
    FolderTreeView* table_ = nullptr;
    QLabel* sortingLabel_ = nullptr;
    InsightKind kind_;
    bool binary_;
    bool isSyncing_ = false;
    int reloads_ = 0;
};

} // namespace Sondrel
