/*
 * Builds the filter controls once, fills them from the settings, the model's sort and the Search
 * callbacks, and moves them between one, two or three rows as the width changes. A user's choice
 * is written to the model or handed to a callback, and refresh reads the stored values back into
 * the controls. The controls are wired to signals that setting a value from code doesn't emit, so
 * a refresh cannot write back what it has just read. build has to run before refresh and arrange,
 * which use the widgets it makes.
 */
#include "Sondrel/insights/view/DuplicatesFilterBar.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/insights/view/CustomMinimumSheet.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/DuplicateSort.h"
#include "Sondrel/insights/MinimumChoice.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

constexpr int padding = 14;
constexpr int gap = 14;
constexpr int scopeWidth = 240;

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    followSecondaryColour(label);
    return label;
}

void identify(QWidget* widget, const QString& name) {
    widget->setObjectName(name);
    widget->setAccessibleName(name);
}

// Gives the part after the last slash, ignoring trailing ones: "/data/photos/" becomes "photos",
// while "/" stays "/" and a path without a slash comes back whole. The result is a view into the
// caller's string and must not outlive it.
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

} // namespace

// The first arrange is needed here because resizeEvent only acts when the layout differs from
// layout_, which already starts as oneRow.
DuplicatesFilterBar::DuplicatesFilterBar(AppModel& model, Search search, QWidget* parent)
    : QWidget(parent), model_(model), search_(std::move(search)) {
    setObjectName(QStringLiteral("duplicatesFilterBar"));
    setFont(Typography::body());
    build();
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    refresher_->refreshNow();
    arrange(layout_);
}

void DuplicatesFilterBar::build() {
    minimum_ = new QComboBox(this);
    identify(minimum_, QStringLiteral("duplicatesMinimum"));
    minimum_->setToolTip(tr("Minimum size"));
    minimum_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated fires for a user's choice only; currentIndexChanged would also fire while refresh
    // clears and refills the menu.
    connect(minimum_, &QComboBox::activated, this, &DuplicatesFilterBar::minimumChosen);

    folderRow_ = new QWidget(this);
    auto* folder = new QHBoxLayout(folderRow_);
    folder->setContentsMargins(0, 0, 0, 0);
    folder->setSpacing(6);
    folder->addWidget(secondaryLabel(tr("Folder:"), folderRow_));
    scope_ = new QLabel(folderRow_);
    identify(scope_, QStringLiteral("duplicatesScope"));
    scope_->setTextFormat(Qt::PlainText);
    folder->addWidget(scope_);
    choose_ = new QPushButton(tr("Choose…"), folderRow_);
    connect(choose_, &QPushButton::clicked, this, [this] {
        // Callbacks of Search may be left empty, and calling an empty std::function throws, so
        // each is tested before use.
        if (search_.chooseFolder) search_.chooseFolder();
    });
    folder->addWidget(choose_);
    defaultArea_ = new QPushButton(tr("Default Area"), folderRow_);
    connect(defaultArea_, &QPushButton::clicked, this, [this] {
        if (search_.searchDefaultArea) search_.searchDefaultArea();
    });
    folder->addWidget(defaultArea_);
    // widthNeeded uses the same 200 as its lower bound for this group; change the two together.
    folderRow_->setMinimumWidth(200);

    includeGroup_ = new QWidget(this);
    auto* include = new QHBoxLayout(includeGroup_);
    include->setContentsMargins(0, 0, 0, 0);
    include->setSpacing(gap);
    include->addWidget(secondaryLabel(tr("Include:"), includeGroup_));
    cloud_ = new QCheckBox(tr("Cloud folders"), includeGroup_);
    cloud_->setToolTip(tr("Lists cloud-only files that share a name and size. They're never read, so they're not verified."));
    // The flag is written only when it differs from the current one; without a getter to compare
    // with, every click is passed on.
    connect(cloud_, &QCheckBox::clicked, this, [this](bool on) {
        if (search_.setIncludeCloudFolders && (!search_.includeCloudFolders || search_.includeCloudFolders() != on))
            search_.setIncludeCloudFolders(on);
    });
    clutter_ = new QCheckBox(tr("Developer clutter"), includeGroup_);
    identify(clutter_, QStringLiteral("duplicatesIncludeClutter"));
    clutter_->setToolTip(tr("node_modules, build caches and the like: rebuildable, and already in Developer clutter."));
    connect(clutter_, &QCheckBox::clicked, this, [this](bool on) { setInclude(Tarnwick::SearchArea::clutter.rawValue, on); });
    library_ = new QCheckBox(PlatformWording::linux().libraryToggleTitle, includeGroup_);
    identify(library_, QStringLiteral("duplicatesIncludeLibrary"));
    library_->setToolTip(PlatformWording::linux().libraryToggleHelp);
    connect(library_, &QCheckBox::clicked, this, [this](bool on) { setInclude(Tarnwick::SearchArea::library.rawValue, on); });
    for (QCheckBox* toggle : {cloud_, clutter_, library_}) include->addWidget(toggle);

    sort_ = new QComboBox(this);
    identify(sort_, QStringLiteral("duplicatesSort"));
    sort_->setToolTip(tr("Sort by"));
    sort_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items follow the order of allDuplicateSorts, so a menu index is also an index into that
    // array, both here and in refresh.
    for (DuplicateSort sort : allDuplicateSorts) sort_->addItem(title(sort));
    connect(sort_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < allDuplicateSorts.size()) model_.setDuplicateSort(allDuplicateSorts[size_t(index)]);
    });

    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(padding, 8, padding, 8);
    rows_->setSpacing(8);
}

void DuplicatesFilterBar::refresh() {
    const AppSettings& settings = model_.settings();
    const uint64_t current = settings.insights.duplicateMinBytes;
    // The menu is refilled on every refresh because its entries depend on the minimum in force and
    // their texts on the unit setting.
    minimum_->clear();
    for (const MinimumChoice& choice : MinimumChoice::choices(current)) {
        if (choice.isCustom())
            minimum_->addItem(tr("Custom…"));
        else
            minimum_->addItem(formatByteCount(*choice.bytes, settings.useBinaryUnits), QVariant::fromValue(qulonglong(*choice.bytes)));
    }
    // The value is wrapped as qulonglong, the type stored with the items, so that findData can
    // match it.
    minimum_->setCurrentIndex(minimum_->findData(QVariant::fromValue(qulonglong(current))));

    // A missing scope callback is treated like one that returns no folder: the default area is
    // searched.
    const std::optional<std::string> scope = search_.scope ? search_.scope() : std::nullopt;
    QString text;
    QString help;
    if (scope) {
        text = displayText(lastComponent(*scope));
        help = displayText(Tarnwick::UserHome::abbreviate(*scope, Tarnwick::UserHome::path()));
    } else {
        text = search_.scopeText ? search_.scopeText() : QString();
        help = text + QStringLiteral(". ") +
               tr("Copies in hidden and system folders and developer clutter are mostly apps' and tools' own data. "
                  "Turn them on below, or choose a folder to search all of it.");
    }
    // The label is cut to 240 pixels. For a chosen folder it shows only the last component, and
    // the tooltip carries the abbreviated path.
    scope_->setText(scope_->fontMetrics().elidedText(text, Qt::ElideRight, scopeWidth));
    scope_->setToolTip(plainTipText(help));
    defaultArea_->setVisible(scope.has_value());

    cloud_->setChecked(search_.includeCloudFolders && search_.includeCloudFolders());
    clutter_->setChecked(settings.duplicatesInclude.contains(Tarnwick::SearchArea::clutter));
    library_->setChecked(settings.duplicatesInclude.contains(Tarnwick::SearchArea::library));
    // These two toggles apply to the default area only, so a chosen folder disables them; they
    // still show the stored setting.
    clutter_->setEnabled(!scope);
    library_->setEnabled(!scope);

    const DuplicateSort sort = model_.duplicateSort();
    sort_->setCurrentIndex(int(std::find(allDuplicateSorts.begin(), allDuplicateSorts.end(), sort) - allDuplicateSorts.begin()));
    // New texts can change the widths that sizeHint adds up, so the parent layout has to ask
    // again.
    updateGeometry();
}

void DuplicatesFilterBar::refreshNow() { refresher_->refreshNow(); }

void DuplicatesFilterBar::minimumChosen(int index) {
    const QVariant bytes = minimum_->itemData(index);
    // "Custom…" is the entry added without data, which is how it is told from the sizes.
    if (!bytes.isValid()) {
        // "Custom…" asks; the menu keeps showing the minimum in force.
        minimum_->setCurrentIndex(minimum_->findData(QVariant::fromValue(qulonglong(model_.settings().insights.duplicateMinBytes))));
        openCustomSheet();
        return;
    }
    const uint64_t chosen = bytes.toULongLong();
    model_.changeSettings([chosen](AppSettings& settings) { settings.insights.duplicateMinBytes = chosen; });
}

// Opens at most one sheet: sheet_ is set while it is open and cleared on finished, which comes for
// both accepting and cancelling.
void DuplicatesFilterBar::openCustomSheet() {
    if (sheet_) return;
    sheet_ = new CustomMinimumSheet(model_.settings().insights.duplicateMinBytes, [this](uint64_t bytes) {
        model_.changeSettings([bytes](AppSettings& settings) { settings.insights.duplicateMinBytes = bytes; });
    }, this);
    connect(sheet_, &QDialog::finished, this, [this] {
        // The signal is emitted from the sheet's own code, so it is deleted later, from the event
        // loop, and not while that code is still running.
        sheet_->deleteLater();
        sheet_ = nullptr;
    });
    sheet_->open();
}

// Changes the membership of one area and leaves the others as they are; adding an area twice or
// removing an absent one has no effect.
void DuplicatesFilterBar::setInclude(int64_t area, bool on) {
    const Tarnwick::SearchArea member(area);
    model_.changeSettings([member, on](AppSettings& settings) {
        settings.duplicatesInclude = on ? settings.duplicatesInclude.unionWith(member)
                                        : settings.duplicatesInclude.subtracting(member);
    });
}

// Adds up the widest row of a layout, with the outer padding and the gaps. With m 100, f 200, i
// 400 and s 120, one row needs 28 + 820 + 56 = 904, two need 28 + max(462, 400) = 490 and three
// need 28 + max(314, 400, 120) = 428. A change to the rows in arrange has to be repeated here.
int DuplicatesFilterBar::widthNeeded(Layout layout) const {
    const int m = minimum_->sizeHint().width();
    const int f = std::max(200, folderRow_->sizeHint().width());
    const int i = includeGroup_->sizeHint().width();
    const int s = sort_->sizeHint().width();
    switch (layout) {
    case Layout::oneRow: return 2 * padding + m + f + i + s + 4 * gap;
    case Layout::twoRows: return 2 * padding + std::max(m + f + s + 3 * gap, i);
    case Layout::threeRows: return 2 * padding + std::max({m + f + gap, i, s});
    }
    return 0;
}

QSize DuplicatesFilterBar::sizeHint() const { return {widthNeeded(Layout::oneRow), QWidget::sizeHint().height()}; }

// Reports the three-row width whatever the current layout, so that a parent can make the bar
// narrow enough for the other layouts to be chosen.
QSize DuplicatesFilterBar::minimumSizeHint() const {
    return {widthNeeded(Layout::threeRows), QWidget::minimumSizeHint().height()};
}

void DuplicatesFilterBar::arrange(Layout layout) {
    layout_ = layout;
    // Takes the old rows apart. Deleting a layout item leaves its widget alone, so the controls
    // remain children of the bar and can go into the new rows.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* inner = row->takeAt(0)) delete inner;
        }
        delete item;
    }
    const auto row = [this](int spacing) {
        auto* made = new QHBoxLayout;
        made->setSpacing(spacing);
        rows_->addLayout(made);
        return made;
    };
    switch (layout) {
    case Layout::oneRow: {
        QHBoxLayout* first = row(gap);
        first->addWidget(minimum_);
        first->addWidget(folderRow_);
        first->addWidget(includeGroup_);
        first->addStretch(1);
        first->addWidget(sort_);
        break;
    }
    case Layout::twoRows: {
        QHBoxLayout* first = row(gap);
        first->addWidget(minimum_);
        first->addWidget(folderRow_);
        first->addStretch(1);
        first->addWidget(sort_);
        QHBoxLayout* second = row(gap);
        second->addWidget(includeGroup_);
        second->addStretch(1);
        break;
    }
    case Layout::threeRows: {
        QHBoxLayout* first = row(gap);
        first->addWidget(minimum_);
        first->addWidget(folderRow_);
        first->addStretch(1);
        QHBoxLayout* second = row(gap);
        second->addWidget(includeGroup_);
        second->addStretch(1);
        QHBoxLayout* third = row(6);
        // The stretch comes first to keep the sort menu at the right edge, where the other layouts
        // have it too.
        third->addStretch(1);
        third->addWidget(sort_);
        break;
    }
    }
    updateGeometry();
}

// Tries the layouts from widest to narrowest and keeps three rows when neither of the others fits.
// With the widths 904 and 490, a bar of 700 gets two rows. Rows are rebuilt only when the choice
// changes, as arrange itself asks for a new layout pass.
void DuplicatesFilterBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout chosen = Layout::threeRows;
    for (Layout candidate : {Layout::oneRow, Layout::twoRows})
        if (widthNeeded(candidate) <= width()) {
            chosen = candidate;
            break;
        }
    if (chosen != layout_) arrange(chosen);
}

void DuplicatesFilterBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Draws a one-pixel line along the bottom edge, taking its colour from the palette at each
    // paint so that it follows a palette change.
    painter.fillRect(QRect(0, height() - 1, width(), 1), Theme(palette()).separator());
}

} // namespace Sondrel
