/*
 * Gives the sample-data window a repeatable frame and sidebar width. readSampleWidths collects the
 * wished widths, applyWhenShown installs a filter that waits for the first show, and after a delay
 * size calls sizeWithin, which applies what geometry computes. geometry touches no window, so its
 * clamping can be checked with plain rectangles. A width of 0 stands for "not given" all the way
 * through and turns into the default in geometry.
 */
#include "Sondrel/shell/WindowChrome.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/LaunchOptions.h"

namespace Sondrel {

namespace {

double parsedWidth(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a finite number: "1200px" stops before the end and "inf" is not
    // finite, so both read 0.
    if (error != std::errc() || rest != end || !std::isfinite(value)) return 0;
    return value;
}

double storedWidth(const DefaultsStore* defaults, const char* key) {
    if (defaults == nullptr) return 0;
    const QVariant value = defaults->value(QString::fromLatin1(key));
    bool ok = false;
    const double width = value.toDouble(&ok);
    return ok && std::isfinite(width) ? width : 0;
}

double width(std::span<const std::string> arguments, const DefaultsStore* defaults, const char* key) {
    // An argument that is present wins even when it cannot be parsed: it then reads 0 and the
    // stored value is not consulted.
    if (auto argument = LaunchOptions::value(std::string("-") + key, arguments)) return parsedWidth(*argument);
    return storedWidth(defaults, key);
}

// The first splitter with panes side by side: the widget itself, then its children depth-first.
QSplitter* sideBySideSplitter(QWidget* widget) {
    if (auto* splitter = qobject_cast<QSplitter*>(widget); splitter && splitter->orientation() == Qt::Horizontal)
        return splitter;
    for (QObject* child : widget->children())
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            if (QSplitter* found = sideBySideSplitter(childWidget)) return found;
    return nullptr;
}

// An event filter that acts once. It is a child of the window, which deletes it and is what
// parent() returns.
class FirstShowSizer : public QObject {
public:
    FirstShowSizer(QMainWindow* window, WindowChrome::SampleWidths widths) : QObject(window), widths_(widths) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Removed at the first show, so hiding and showing the window again does not undo a
            // size the user has chosen since.
            watched->removeEventFilter(this);
            QPointer<QMainWindow> window = static_cast<QMainWindow*>(parent());
            const WindowChrome::SampleWidths widths = widths_;
            // The window is the timer's context, so the call is dropped if the window is destroyed
            // first. The widths are copied so that the lambda does not depend on this filter.
            QTimer::singleShot(WindowChrome::sampleSizingDelay, window, [window, widths] {
                if (window) WindowChrome::size(window, widths);
            });
        }
        return false;
    }

private:
    WindowChrome::SampleWidths widths_;
};

} // namespace

WindowChrome::SampleWidths WindowChrome::readSampleWidths(std::span<const std::string> arguments,
                                                          const DefaultsStore* defaults) {
    return {width(arguments, defaults, "SondrelWindowWidth"), width(arguments, defaults, "SondrelSidebarWidth")};
}

WindowChrome::Geometry WindowChrome::geometry(QRect current, std::optional<QRect> available, SampleWidths widths) {
    // Capped before the cast, because converting a double outside the range of int is undefined.
    // The cast drops the fraction: 1000.9 gives 1000.
    int w = widths.window > 0 ? static_cast<int>(std::min(widths.window, 100000.0)) : defaultWidth;
    int h = height;
    int x = current.x();
    int y = current.y();
    if (available) {
        w = std::min(w, available->width());
        h = std::min(h, available->height());
        // The width was shrunk first, so the right-hand limit is never left of the area. With an
        // area from 0 to 1920 and w = 1200, an x of 900 moves to 720.
        x = std::min(std::max(x, available->left()), available->left() + available->width() - w);
        y = std::min(std::max(y, available->top()), available->top() + available->height() - h);
    }
    const int sidebar = widths.sidebar > 0 ? static_cast<int>(std::min(widths.sidebar, 100000.0)) : defaultSidebarWidth;
    return {QRect(x, y, w, h), sidebar};
}

void WindowChrome::applyWhenShown(QMainWindow* window, bool sampleData, SampleWidths widths) {
    if (!sampleData) return;
    window->installEventFilter(new FirstShowSizer(window, widths));
}

void WindowChrome::size(QMainWindow* window, SampleWidths widths) {
    const QScreen* screen = window->screen();
    sizeWithin(window, widths, screen ? std::optional(screen->availableGeometry()) : std::nullopt);
}

void WindowChrome::sizeWithin(QMainWindow* window, SampleWidths widths, std::optional<QRect> available) {
    const Geometry target = geometry(window->geometry(), available, widths);
    window->setGeometry(target.frame);
    // Runs the pending layout now, so that the splitter's width read below belongs to the new
    // frame.
    if (window->layout() != nullptr) window->layout()->activate();
    if (QSplitter* splitter = sideBySideSplitter(window->centralWidget() ? window->centralWidget() : window)) {
        // The handle takes its share first: a splitter 1200 wide with a handle of 5 leaves 1195,
        // so a sidebar of 250 leaves 945 for the other pane.
        const int panes = splitter->width() - splitter->handleWidth();
        splitter->setSizes({target.sidebarWidth, std::max(0, panes - target.sidebarWidth)});
    }
    window->update();
}

} // namespace Sondrel
