#pragma once

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace Sondrel {

class AppModel;

// The folders of the one selected insight row, left to right with chevrons between them, never
// shortened (a long path scrolls), and a "Copy" button for the paths of the rows the commands act on.
class InsightPathBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int leastHeight = 28;

    explicit InsightPathBar(AppModel& model, QWidget* parent = nullptr);

    // The components shown, in order.
    QStringList components() const;
    int chevronCount() const;
    QPushButton& copyButton() const { return *copy_; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    AppModel& model_;
    QScrollArea* scroll_ = nullptr;
    QWidget* crumbs_ = nullptr;
    QHBoxLayout* crumbsLayout_ = nullptr;
    QPushButton* copy_ = nullptr;
};

} // namespace Sondrel
