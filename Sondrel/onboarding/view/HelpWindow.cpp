/*
 * Puts a HelpView in a scroll area inside a top-level window, and opens or reuses that window
 * through showOne().
 */
#include "Sondrel/onboarding/view/HelpWindow.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

HelpWindow::HelpWindow(HelpView::Source source, QWidget* parent)
    : QWidget(parent, Qt::Window), scroll_(new QScrollArea(this)), view_(new HelpView(std::move(source))) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(tr("%1 Help").arg(appBundleName()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_->setObjectName(QStringLiteral("helpWindow"));
    scroll_->setAccessibleName(QStringLiteral("helpWindow"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The view follows the viewport's width, so the topics wrap to fit it and scrolling is left to
    // the vertical bar.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setMinimumSize(minimumWidth, minimumHeight);
    scroll_->setWidget(view_);
    layout->addWidget(scroll_);
    resize(defaultWidth, defaultHeight);
}

HelpWindow* HelpWindow::showOne(QPointer<HelpWindow>& held, QWidget* parent, HelpView::Source source) {
    if (held == nullptr) {
        held = new HelpWindow(std::move(source), parent);
        // Closing deletes the window, which sets `held` to null, so the next call makes a new one.
        // While a window exists, the `source` passed in is not used.
        held->setAttribute(Qt::WA_DeleteOnClose);
    }
    held->show();
    held->raise();
    held->activateWindow();
    return held;
}

} // namespace Sondrel
