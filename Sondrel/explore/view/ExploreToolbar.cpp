/*
 * Builds the Explore toolbar and keeps it in step with the model. The constructor makes the parts
 * that stay: history buttons, breadcrumb and layout picker. update() is the way in for later
 * changes: it sets the state of those parts, then either rebuilds all the menus, when the set of
 * items that fits has changed, or lets rebuildActions() decide whether the action buttons alone
 * need replacing. Fit::compute() chooses that set from the window's width. User choices go
 * straight to the model through guarded pointers, and the menus get their selection from it at the
 * next update().
 */
#include "Sondrel/explore/view/ExploreToolbar.h"

#include <array>
#include <cmath>

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QToolButton>

#include "Sondrel/explore/view/Breadcrumb.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/kit/ToolbarActions.h"
#include "Sondrel/shell/kit/ToolbarChoiceMenu.h"
#include "Sondrel/shell/kit/ToolbarFilterMenu.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// The menus' values: identifiers that name the mode.
QString sizeModeValue(Tarnwick::SizeMode mode) {
    return mode == Tarnwick::SizeMode::cloud ? QStringLiteral("cloud") : QStringLiteral("thisComputer");
}

// Only "cloud" is told apart; any other text gives the allocated mode.
Tarnwick::SizeMode sizeModeOf(const QString& value) {
    return value == QLatin1String("cloud") ? Tarnwick::SizeMode::cloud : Tarnwick::SizeMode::allocated;
}

QString colorModeValue(ColorMode mode) {
    switch (mode) {
    case ColorMode::age: return QStringLiteral("age");
    case ColorMode::cloud: return QStringLiteral("cloud");
    case ColorMode::type: break;
    }
    return QStringLiteral("type");
}

// Searches the modes through colorModeValue(), so the two directions cannot disagree. An unknown
// text falls back to type.
ColorMode colorModeOf(const QString& value) {
    for (const ColorMode mode : allColorModes)
        if (colorModeValue(mode) == value) return mode;
    return ColorMode::type;
}

QToolButton* navigationButton(const char* symbol, const QString& label, const char* identifier, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(identifier));
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setAutoRaise(true);
    button->setIcon(Icons::icon(symbol));
    button->setIconSize({16, 16});
    return button;
}

} // namespace

// Takes the richest set of items that leaves the breadcrumb the width it wants. With the View
// menu, a width of 1200 and 200 wanted, 700 is available; the first candidate reserves 455 and
// leaves 245, so it is taken. At 1100 it would leave only 145, so the second, which reserves 395
// and leaves 205, is taken.
ExploreToolbar::Fit ExploreToolbar::Fit::compute(bool showsViewMenu, double width, double wantedBreadcrumb) {
    const double reserve = showsViewMenu ? 265 : 180;
    const double margin = showsViewMenu ? 500 : 450;
    const double available = width - margin;
    struct Candidate {
        Items items;
        double reserve;
    };
    // Ordered from most to fewest items, with falling reserves, because the first that fits wins.
    const std::array<Candidate, 4> candidates{{
        {{true, true, true}, reserve + 190},
        {{false, true, true}, reserve + 130},
        {{false, false, true}, reserve},
        {{false, false, false}, 0},
    }};
    // The last candidate is the fallback, so the loop leaves it untested.
    std::size_t chosen = candidates.size() - 1;
    for (std::size_t index = 0; index + 1 < candidates.size(); ++index) {
        // A leftover that is not a number fits nowhere.
        if (available - candidates[index].reserve >= wantedBreadcrumb) {
            chosen = index;
            break;
        }
    }
    const double leftover = available - candidates[chosen].reserve;
    Fit fit;
    // The breadcrumb never gets less than its minimum, even if the leftover is smaller, negative
    // or not a number.
    fit.breadcrumb = std::isnan(leftover) || leftover < minimumBreadcrumb ? minimumBreadcrumb : leftover;
    fit.scanMenu = candidates[chosen].items.scanMenu;
    fit.longSearchAndRescan = candidates[chosen].items.longSearchAndRescan;
    fit.menuWords = candidates[chosen].items.menuWords;
    return fit;
}

// The cap keeps one long name from pushing out the other items. A name 100.2 wide, if below the
// cap, counts as 101, and below the root the result is 101 + 6 + 30 = 137.
double ExploreToolbar::wantedWidth(double nameWidth, bool belowRoot) {
    const double name = std::isnan(nameWidth) ? 0 : std::min(std::ceil(nameWidth), wantedNameCap);
    return name + 6 + (belowRoot ? 30 : 0);
}

// Uses the heading font because that is the one Breadcrumb draws the current crumb in.
double ExploreToolbar::breadcrumbWantedWidth(const QString& name, bool belowRoot) {
    return wantedWidth(QFontMetricsF(Typography::heading()).horizontalAdvance(name), belowRoot);
}

ExploreToolbar::ExploreToolbar(ExploreViewModel& model, PlatformWording wording, QWidget* parent)
    : QWidget(parent), model_(&model), wording_(std::move(wording)), windowContext_(new WindowContext(this)) {
    setObjectName(QStringLiteral("exploreToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    back_ = navigationButton("chevron.left", tr("Back"), "exploreBack", this);
    forward_ = navigationButton("chevron.right", tr("Forward"), "exploreForward", this);
    // The handlers hold a guarded pointer, so a click after the model has gone does nothing.
    QPointer<ExploreViewModel> guard = model_;
    connect(back_, &QToolButton::clicked, this, [guard] {
        if (guard != nullptr) guard->goBack();
    });
    connect(forward_, &QToolButton::clicked, this, [guard] {
        if (guard != nullptr) guard->goForward();
    });
    row->addWidget(back_);
    row->addWidget(forward_);
    breadcrumb_ = new Breadcrumb(model, this);
    row->addWidget(breadcrumb_);
    row->addStretch(1);

    layoutPicker_ = new QWidget(this);
    layoutPicker_->setObjectName(QStringLiteral("exploreLayout"));
    layoutPicker_->setAccessibleName(tr("Layout"));
    auto* segments = new QHBoxLayout(layoutPicker_);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    layoutGroup_ = new QButtonGroup(layoutPicker_);
    layoutGroup_->setExclusive(true);
    const std::array<QString, 3> titles{tr("Map"), tr("Split"), tr("List")};
    // The enum's number serves as index into titles and as button id, so the layouts must be
    // numbered 0 to 2 in the order map, split, list. The id is cast back to the enum when a
    // segment is clicked.
    for (ExploreLayout layout : allExploreLayouts) {
        auto* segment = new QToolButton(layoutPicker_);
        segment->setText(titles[static_cast<std::size_t>(layout)]);
        segment->setCheckable(true);
        segment->setAutoRaise(true);
        layoutGroup_->addButton(segment, static_cast<int>(layout));
        segments->addWidget(segment);
    }
    // idClicked comes from clicks and not from setChecked(), so the selection made in update()
    // does not call setLayout() back.
    connect(layoutGroup_, &QButtonGroup::idClicked, this, [guard](int id) {
        if (guard != nullptr) guard->setLayout(static_cast<ExploreLayout>(id));
    });

    trailing_ = new QWidget(this);
    trailingRow_ = new QHBoxLayout(trailing_);
    trailingRow_->setContentsMargins(0, 0, 0, 0);
    trailingRow_->setSpacing(6);
    trailingRow_->addWidget(layoutPicker_);
    row->addWidget(trailing_);
}

ToolbarChoiceMenu* ExploreToolbar::viewMenu() const { return viewMenu_; }
ToolbarFilterMenu* ExploreToolbar::filterMenu() const { return filterMenu_; }
ToolbarChoiceMenu* ExploreToolbar::colorMenu() const { return colorMenu_; }
ToolbarActions* ExploreToolbar::actions() const { return actions_; }

// Needs to run after the model or the window's values change; nothing in this class calls it by
// itself.
void ExploreToolbar::update(const Content& content, const WindowValues& values) {
    if (model_ == nullptr) return;
    ExploreViewModel& model = *model_;
    back_->setEnabled(model.historyIndex() >= 1);
    // The size is cast before 1 is taken off, since an unsigned 0 would wrap round. With three
    // entries at index 0, Back is off and Forward is on.
    forward_->setEnabled(model.historyIndex() < static_cast<int>(model.history().size()) - 1);
    breadcrumb_->setMaxWidth(content.fit.breadcrumb);
    // setMaxWidth() refreshes only when the width has changed, so the crumbs are read again here
    // for a change of focus at the same width.
    breadcrumb_->refresh();
    if (QAbstractButton* segment = layoutGroup_->button(static_cast<int>(model.layout()))) segment->setChecked(true);

    const bool showsViewMenu = model.tree()->hasCloudSplit();
    // Whether the View menu is shown depends on the tree and not on the fit, so it is compared
    // separately.
    if (items_ != content.fit.items() || showsViewMenu != showsViewMenu_) rebuildTrailing(content, values, showsViewMenu);
    else rebuildActions(content, values);
    // There is no View menu for a tree without a cloud split.
    if (viewMenu_ != nullptr) viewMenu_->setSelection(sizeModeValue(model.sizeMode()));
    filterMenu_->setActive(model.extensionFilter());
    colorMenu_->setSelection(colorModeValue(model.colorMode()));
}

// Replaces the menus and the actions together, because the compact form is given to them when they
// are made. The layout picker stays in the row, which ends up as View, layout, filter, colour,
// actions.
void ExploreToolbar::rebuildTrailing(const Content& content, const WindowValues& values, bool showsViewMenu) {
    items_ = content.fit.items();
    showsViewMenu_ = showsViewMenu;
    for (QWidget* old : std::initializer_list<QWidget*>{viewMenu_, filterMenu_, colorMenu_, actions_}) {
        if (old == nullptr) continue;
        trailingRow_->removeWidget(old);
        // An open menu may be what asked for this change.
        old->hide();
        old->deleteLater();
    }
    viewMenu_ = nullptr;
    // Forces rebuildActions() below to build new ones. Its comparison does not include the fit, so
    // without this reset a change of fit alone would look like no change.
    actions_ = nullptr;
    actionsFrom_.reset();
    const bool compact = !content.fit.menuWords;
    QPointer<ExploreViewModel> guard = model_;
    if (showsViewMenu) {
        using Tarnwick::SizeMode;
        // Each choice goes to the model as a mode, turned back from the identifier that the menu
        // carries.
        const auto select = [guard](const QString& value) {
            if (guard != nullptr) guard->setSizeMode(sizeModeOf(value));
        };
        viewMenu_ = new ToolbarChoiceMenu(
            tr("View"),
            {{sizeModeValue(SizeMode::allocated), capitalised(wording_.thisComputer)}, {sizeModeValue(SizeMode::cloud), tr("Cloud")}},
            sizeModeValue(model_->sizeMode()), select, compact,
            [](const QString& value) { return std::string(sizeModeOf(value) == SizeMode::cloud ? "icloud" : "laptopcomputer"); },
            {}, trailing_);
        viewMenu_->setObjectName(QStringLiteral("exploreView"));
        viewMenu_->setToolTip(tr("%1 shows what takes space here. Cloud shows what's only in the cloud, at its full size.")
                                  .arg(capitalised(wording_.thisComputer)));
        // Goes in at the front, before the layout picker, while the other menus are appended after
        // it.
        trailingRow_->insertWidget(0, viewMenu_);
        viewMenu_->show();
    }
    filterMenu_ = new ToolbarFilterMenu(
        model_->extensionFilter(), compact,
        [guard](Tarnwick::FileKind kind) {
            if (guard != nullptr) guard->filterByKind(kind);
        },
        content.onFilterExtension,
        [guard] {
            if (guard != nullptr) guard->clearFilter();
        },
        trailing_);
    filterMenu_->setObjectName(QStringLiteral("exploreFilter"));
    trailingRow_->addWidget(filterMenu_);
    filterMenu_->show();

    std::vector<ToolbarChoiceMenu::Choice> colours;
    for (const auto& [mode, title] : {std::pair{ColorMode::type, tr("Type")}, std::pair{ColorMode::age, tr("Age")},
                                      std::pair{ColorMode::cloud, tr("Cloud")}})
        colours.push_back({colorModeValue(mode), title});
    colorMenu_ = new ToolbarChoiceMenu(
        tr("Colour"), std::move(colours), colorModeValue(model_->colorMode()),
        [guard](const QString& value) {
            if (guard != nullptr) guard->setColorMode(colorModeOf(value));
        },
        compact, [](const QString&) { return std::string("paintpalette"); },
        [](const QString& title) { return tr("Colour: %1").arg(title); }, trailing_);
    colorMenu_->setObjectName(QStringLiteral("exploreColor"));
    colorMenu_->setToolTip(tr("Colour the map by type, age or cloud status"));
    trailingRow_->addWidget(colorMenu_);
    colorMenu_->show();
    rebuildActions(content, values);
}

// Replaces the action buttons only if something they were built from has changed, so that routine
// updates leave them in place.
void ExploreToolbar::rebuildActions(const Content& content, const WindowValues& values) {
    // std::function objects cannot be compared with each other, so the key records only whether
    // each callback is set.
    auto from = std::make_tuple(static_cast<bool>(content.onRescan), static_cast<bool>(content.onSearch),
                                content.rescanScope, values);
    if (actions_ != nullptr && actionsFrom_ == from) return;
    if (actions_ != nullptr) {
        trailingRow_->removeWidget(actions_);
        actions_->hide();
        actions_->deleteLater();
    }
    actionsFrom_ = std::move(from);
    ToolbarActions::Inputs shared;
    shared.onSearch = content.onSearch;
    shared.onRescan = content.onRescan;
    shared.showsRescan = true;
    shared.rescanScope = content.rescanScope;
    // One flag of the fit shortens both the search field and the rescan button, so they change
    // size together.
    shared.compactSearch = !content.fit.longSearchAndRescan;
    shared.compactScanMenu = true;
    shared.showsScanMenu = content.fit.scanMenu;
    shared.shortRescan = !content.fit.longSearchAndRescan;
    // Published before the actions are built, so that the context they receive already holds the
    // current values.
    windowContext_->publish(values);
    actions_ = new ToolbarActions(shared, *windowContext_, trailing_);
    // Appending keeps the actions last, since the menus are already in the row by the time this
    // runs.
    trailingRow_->addWidget(actions_);
    actions_->show();
}

} // namespace Sondrel
