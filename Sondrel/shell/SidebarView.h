#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QScrollArea>

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/shell/SidebarSection.h"

class QVBoxLayout;

namespace Sondrel {

class SidebarRow;

// The window's left column: the sections' rows under their headers; the row of the destination on
// show is drawn selected, and picking a row hands its destination to `onPick`. From the keyboard the
// column takes the focus: Up and Down move a focus ring between the rows without going anywhere (a
// drive's row can start a scan), and Return or Space picks the row in the ring.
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
    // The destination of the row in the focus ring; it stays while the column has no focus.
    const std::optional<Destination>& focusedRow() const { return focused_; }
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuild();
    void addRows();
    void applyColours();
    // The index of the row in the ring: the ring's destination, else the selected row, else the first.
    std::optional<std::size_t> ringIndex() const;
    void moveRing(int step);
    void showRing();
    void pick(const Destination& destination);
    static bool isOwnKey(const QKeyEvent& event);

    std::function<void(const Destination&)> onPick_;
    std::vector<SidebarSection> sections_;
    std::optional<Destination> selected_;
    std::optional<Destination> focused_;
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
    // The keyboard's focus ring around the row.
    bool hasFocusRing() const { return focusRing_; }
    void setFocusRing(bool shown);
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
    bool focusRing_ = false;
};

} // namespace Sondrel
