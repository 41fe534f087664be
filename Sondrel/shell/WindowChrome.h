#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>

#include <QRect>

class QWidget;
class QMainWindow;

namespace Sondrel {

class DefaultsStore;

// The main window's fixed, repeatable size in the sample-data mode, for screenshots and recordings.
// The window manager keeps the title, so a normal launch changes nothing.
class WindowChrome {
public:
    struct SampleWidths {
        double window = 0;
        double sidebar = 0;
    };
    struct Geometry {
        QRect frame;
        int sidebarWidth = 0;
        bool operator==(const Geometry&) const = default;
    };

    static constexpr int defaultWidth = 1200;
    static constexpr int height = 760;
    static constexpr int defaultSidebarWidth = 250;
    // How long after its first showing the sample window is sized.
    static constexpr std::chrono::milliseconds sampleSizingDelay{500};

    // "-SondrelWindowWidth" and "-SondrelSidebarWidth" from the launch arguments, else the stored
    // "SondrelWindowWidth" and "SondrelSidebarWidth"; what is missing or not a number reads 0.
    static SampleWidths readSampleWidths(std::span<const std::string> arguments, const DefaultsStore* defaults);

    // Where the window goes from `current` for the widths asked: 0 or less gives the defaults; on a
    // screen (its free area `available`) the window is no larger than that area and is moved inside it.
    static Geometry geometry(QRect current, std::optional<QRect> available, SampleWidths widths);

    // In the sample-data mode: sizes `window` half a second after it is first shown, and its first
    // side-by-side splitter's sidebar. Does nothing otherwise.
    static void applyWhenShown(QMainWindow* window, bool sampleData, SampleWidths widths);
    // Sizes `window` and its first side-by-side splitter now, within its screen's free area.
    static void size(QMainWindow* window, SampleWidths widths);
    // The same within `available`; with none, whatever the screen (the offscreen screenshots).
    static void sizeWithin(QMainWindow* window, SampleWidths widths, std::optional<QRect> available);
};

} // namespace Sondrel
