#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QScrollArea>

#include "Sondrel/model/Destination.h"
#include "Sondrel/shell/SidebarSection.h"

class QVBoxLayout;

namespace Sondrel {

class SidebarRow;

// The window's left column: the sections' rows under their headers; the row of the destination on
// show is drawn selected, and picking a row hands its destination to `onPick`.
class SidebarView : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 240;
    static constexpr int idealWidth = 250;
    static constexpr int maximumWidth = 320;

    explicit SidebarView(std::function<void(const Destination&)> onPick, QWidget* parent = nullptr);

    // Shows the sections: rows that stay in place take their new texts, other changes rebuild the rows;
    // marks the selected row.
    void show(std::vector<SidebarSection> sections, const Destination& selected);
    const std::vector<SidebarSection>& sections() const { return sections_; }
    // The row widgets, in display order.
    std::vector<SidebarRow*> rows() const { return rows_; }
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void addRows();
    void applyColours();

    std::function<void(const Destination&)> onPick_;
    std::vector<SidebarSection> sections_;
    std::optional<Destination> selected_;
    std::vector<SidebarRow*> rows_;
    QWidget* content_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
};

// One sidebar row: symbol, title, a detail figure at the right end and a fill bar for drives.
class SidebarRow : public QWidget {
    Q_OBJECT

public:
    SidebarRow(SidebarItem item, QWidget* parent = nullptr);

    const SidebarItem& item() const { return item_; }
    // Takes a new title, detail or meter value; its height stays as it was made.
    void setItem(SidebarItem item);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

signals:
    void picked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SidebarItem item_;
    bool selected_ = false;
    bool hovered_ = false;
};

} // namespace Sondrel
