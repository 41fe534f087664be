#pragma once

#include <QWidget>

class QTimer;

namespace Sondrel {

// A small indeterminate progress indicator; it turns only while shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int size = 14, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    int step_ = 0;
    QTimer* timer_;
};

} // namespace Sondrel
