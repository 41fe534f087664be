#pragma once

#include <QPointer>
#include <QWidget>

#include "Sondrel/onboarding/view/HelpView.h"

class QScrollArea;

namespace Sondrel {

// The help window: "<name> Help", the help text in a scrolling area. There is one at a time: asking
// for it again brings the open one to the front.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultWidth = 560;
    static constexpr int defaultHeight = 640;
    static constexpr int minimumWidth = 460;
    static constexpr int minimumHeight = 400;

    explicit HelpWindow(HelpView::Source source = HelpView::Source::app(), QWidget* parent = nullptr);

    // Shows the window `held` points to, or a new one (kept in `held`) when there is none; then raises
    // and activates it. A new window is a window of its own that belongs to `parent`.
    static HelpWindow* showOne(QPointer<HelpWindow>& held, QWidget* parent,
                               HelpView::Source source = HelpView::Source::app());

    HelpView* view() const { return view_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QScrollArea* scroll_;
    HelpView* view_;
};

} // namespace Sondrel
