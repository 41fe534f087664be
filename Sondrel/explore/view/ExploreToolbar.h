#pragma once

#include <functional>
#include <optional>
#include <tuple>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/scanning/RescanScope.h"
#include "Sondrel/shell/state/WindowContext.h"

class QButtonGroup;
class QHBoxLayout;
class QToolButton;

namespace Sondrel {

class Breadcrumb;
class ExploreViewModel;
class ToolbarActions;
class ToolbarChoiceMenu;
class ToolbarFilterMenu;

// The Explore screen's row in the window's toolbar: back and forward and the breadcrumb on the leading
// side; the This computer / Cloud menu (trees with a cloud split only), the layout picker, the filter
// menu, the colour menu and the shared search and rescan on the trailing side. How much of it shows in
// words follows the window's width through Fit.
class ExploreToolbar final : public QWidget {
    Q_OBJECT

public:
    struct Fit {
        // The three flags; the trailing items are made anew only when these change.
        struct Items {
            bool scanMenu = false;
            bool longSearchAndRescan = false;
            bool menuWords = false;
            bool operator==(const Items&) const = default;
        };

        double breadcrumb = 60;
        bool scanMenu = false;
        bool longSearchAndRescan = false;
        bool menuWords = false;

        Items items() const { return {scanMenu, longSearchAndRescan, menuWords}; }
        // A width that is not a number equals nothing.
        bool operator==(const Fit& other) const {
            return breadcrumb == other.breadcrumb && items() == other.items();
        }

        static constexpr double minimumBreadcrumb = 60;
        // What fits a window `width` wide with a breadcrumb that wants `wantedBreadcrumb`.
        static Fit compute(bool showsViewMenu, double width, double wantedBreadcrumb);
    };

    struct Content {
        std::function<void()> onSearch;
        std::function<void()> onRescan;
        std::optional<RescanScope> rescanScope;
        Fit fit;
        std::function<void()> onFilterExtension;
    };

    static constexpr double wantedNameCap = 240;
    // The width the breadcrumb wants for a focus name this wide.
    static double wantedWidth(double nameWidth, bool belowRoot);
    // The same, measuring the name in the heading font.
    static double breadcrumbWantedWidth(const QString& name, bool belowRoot);

    explicit ExploreToolbar(ExploreViewModel& model, PlatformWording wording = PlatformWording::linux(),
                            QWidget* parent = nullptr);

    // Shows the model's state with this content; reads the model's observed properties.
    void update(const Content& content, const WindowValues& values);

    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    Breadcrumb* breadcrumb() const { return breadcrumb_; }
    QButtonGroup* layoutGroup() const { return layoutGroup_; }
    ToolbarChoiceMenu* viewMenu() const;
    ToolbarFilterMenu* filterMenu() const;
    ToolbarChoiceMenu* colorMenu() const;
    ToolbarActions* actions() const;

private:
    void rebuildTrailing(const Content& content, const WindowValues& values, bool showsViewMenu);
    void rebuildActions(const Content& content, const WindowValues& values);

    QPointer<ExploreViewModel> model_;
    PlatformWording wording_;
    QToolButton* back_;
    QToolButton* forward_;
    Breadcrumb* breadcrumb_;
    QWidget* layoutPicker_;
    QButtonGroup* layoutGroup_;
    QWidget* trailing_;
    QHBoxLayout* trailingRow_;
    QPointer<ToolbarChoiceMenu> viewMenu_;
    QPointer<ToolbarFilterMenu> filterMenu_;
    QPointer<ToolbarChoiceMenu> colorMenu_;
    QPointer<ToolbarActions> actions_;
    // The window's values as the shared actions read them.
    WindowContext* windowContext_;
    std::optional<Fit::Items> items_;
    bool showsViewMenu_ = false;
    // What the actions were made from, to make them again only when it changes.
    std::optional<std::tuple<bool, bool, std::optional<RescanScope>, WindowValues>> actionsFrom_;
};

} // namespace Sondrel
