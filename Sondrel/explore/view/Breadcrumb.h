#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Sondrel {

class ExploreViewModel;

// The folders from the scanned root down to the folder in focus, in the toolbar. It shows the first of
// three arrangements that fits the width it may take (every crumb; the first and the last with the
// folders between in a "…" menu; the last alone with everything above it in the menu), else the last
// one with the current name shortened in the middle. It keeps no state of its own: refresh() reads the
// model's crumbs again.
class Breadcrumb final : public QWidget {
    Q_OBJECT

public:
    enum class Arrangement : uint8_t { full, middleCollapsed, allButLastCollapsed };

    struct Parts {
        std::vector<int32_t> leading;
        std::vector<int32_t> menu;
        std::vector<int32_t> trailing;
        bool operator==(const Parts&) const = default;
    };

    // What one item of a row measures, so that the choice needs no fonts.
    struct Widths {
        std::vector<double> crumbs; // the crumbs' texts, in chain order; the last as the current crumb
        double separator = 0;
        double menu = 0;
        double spacing = 4;
    };

    static constexpr double spacing = 4;
    static constexpr int separatorPoints = 9;

    // The crumbs of each arrangement.
    static Parts parts(const std::vector<int32_t>& crumbs, Arrangement arrangement);
    // The width a row of these parts wants: the items and their separators, `spacing` between items.
    static double idealWidth(const Parts& parts, const std::vector<int32_t>& crumbs, const Widths& widths);
    // The first arrangement whose ideal width fits `available`, else the last.
    static Arrangement choose(const std::array<double, 3>& ideal, double available);

    explicit Breadcrumb(ExploreViewModel& model, QWidget* parent = nullptr);

    // The greatest width the breadcrumb may take; 0 or less, or not a number, leaves the narrowest.
    void setMaxWidth(double width);
    double maxWidth() const { return maxWidth_; }
    // Reads the crumbs again and shows the arrangement that fits.
    void refresh();

    Arrangement arrangement() const { return arrangement_; }
    const std::vector<int32_t>& shownCrumbs() const { return crumbs_; }
    QToolButton* moreButton() const { return more_; }
    QLabel* currentLabel() const { return current_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    Widths measure(const std::vector<int32_t>& crumbs) const;
    void rebuild(const Parts& parts, double currentRoom);
    void addSeparator();
    void addCrumbButton(int32_t node);
    void addMenu(const std::vector<int32_t>& nodes);
    void addCurrent(int32_t node, double room);
    QString nameOf(int32_t node) const;

    QPointer<ExploreViewModel> model_;
    double maxWidth_ = 0;
    std::vector<int32_t> crumbs_;
    Arrangement arrangement_ = Arrangement::full;
    QHBoxLayout* row_;
    QToolButton* more_ = nullptr;
    QLabel* current_ = nullptr;
};

} // namespace Sondrel
