#pragma once

#include <QPoint>
#include <QWidget>

class QMimeData;

namespace Sondrel {

// The application's icon, 48 points square, over the caption "Drag me": dragging it hands over the
// running executable as a file, to drop into a list of allowed applications.
class AppIconDragSource : public QWidget {
    Q_OBJECT

public:
    explicit AppIconDragSource(QWidget* parent = nullptr);

    // What a drag carries: the executable's file URL.
    static QMimeData* makeMimeData();

    static constexpr int iconSide = 48;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace Sondrel
