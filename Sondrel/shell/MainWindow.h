#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Sondrel/model/ScreenChoice.h"

class QSplitter;
class QStackedWidget;

namespace Sondrel {

class ObservedRefresh;
class ShellModel;
class SidebarView;
class TopStrip;
class WindowContext;

// The main content: the sidebar beside the detail column, which holds the top strip over the one
// screen the model calls for. The screen is chosen from the model's values on every refresh; the page
// is rebuilt only when the choice changes.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow(ShellModel& model, WindowContext& context, std::function<void()> onDrawn, QWidget* parent = nullptr);

    // Reads the model now, tracking what it reads; a change of it refreshes again on the next turn.
    void refreshNow();

    const ScreenChoice& choice() const { return choice_; }
    QWidget* page() const { return page_; }
    SidebarView* sidebar() const { return sidebar_; }
    TopStrip* strip() const { return strip_; }
    QSplitter* splitter() const { return splitter_; }

signals:
    // A new page is on show.
    void pageChanged(QWidget* page);

private:
    void refresh();
    void showPage(const ScreenChoice& choice, const ScreenInputs& inputs);
    // The first screen after the saved scans are listed takes the keyboard when it is the start
    // screen, so that Return opens the newest saved scan; the sidebar is a Tab away. Later screens
    // leave the focus where the user put it.
    void takeLaunchFocus();

    ShellModel& model_;
    WindowContext& context_;
    std::function<void()> onDrawn_;
    ObservedRefresh* refresher_;
    QSplitter* splitter_;
    SidebarView* sidebar_;
    TopStrip* strip_;
    QStackedWidget* pages_;
    QWidget* page_ = nullptr;
    ScreenChoice choice_;
    bool hasChoice_ = false;
    bool launchFocusPending_ = true;
};

} // namespace Sondrel
