/*
 * Shows the application's icon with a caption and turns a left-button drag on it into a system
 * file drag. A press records the button and position, and later moves compare against that
 * position until the pointer has gone far enough to start the drag.
 */
#include "Sondrel/onboarding/view/AppIconDragSource.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "Sondrel/onboarding/view/OnboardingText.h"
#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

// The window icon, or a generic application symbol when the application has none.
QPixmap iconPixmap(const QWidget& widget) {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) return icon.pixmap(AppIconDragSource::iconSide, AppIconDragSource::iconSide);
    return Icons::pixmap("app", AppIconDragSource::iconSide, Theme(widget.palette()).secondary(),
                         widget.devicePixelRatioF());
}

} // namespace

AppIconDragSource::AppIconDragSource(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("accessDragIcon"));
    setToolTip(tr("Drag into the Full Disk Access list in System Settings"));
    setAccessibleName(tr("%1 icon, to drag into the Full Disk Access list").arg(appBundleName()));
    setCursor(Qt::OpenHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* image = new QLabel(this);
    image->setPixmap(iconPixmap(*this));
    image->setFixedSize(iconSide, iconSide);
    // QIcon may return a pixmap smaller than the size asked for; scaling makes it fill the square
    // anyway.
    image->setScaledContents(true);
    column->addWidget(image, 0, Qt::AlignHCenter);
    column->addWidget(OnboardingText::label(tr("Drag me"), 10.5, QFont::Normal, themeColour(&Theme::secondary), false, this),
                      0, Qt::AlignHCenter);
}

// The caller owns the result; in mouseMoveEvent the QDrag takes it over.
QMimeData* AppIconDragSource::makeMimeData() {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QCoreApplication::applicationFilePath())});
    return data;
}

void AppIconDragSource::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears the flag, so no drag starts from
    // that press.
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void AppIconDragSource::mouseMoveEvent(QMouseEvent* event) {
    // The distance is the sum of both axes: with a start distance of 10, moving 4 across and 5
    // down is still a click, while 4 and 6 starts the drag.
    if (!pressed_ || (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec, which may swallow the button's release; otherwise the next move could
    // start a second drag.
    pressed_ = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(makeMimeData());
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) drag->setPixmap(icon.pixmap(iconSide, iconSide));
    // Returns when the drag ends. A move is not offered, so a drop target is not invited to take
    // the executable away from its place.
    drag->exec(Qt::CopyAction | Qt::LinkAction);
}

} // namespace Sondrel
