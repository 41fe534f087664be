/*
 * Builds the checkboxes that widen one list's search area and keeps them in step with the model's
 * settings. A click runs setIncluded(), which changes the settings; refresh() reads them back into
 * the boxes, the note and the bar's own visibility. The kind, fixed at construction, decides which
 * boxes exist and which include set they act on, so the pointers of the others stay null and
 * refresh() tests each one. The model is held weakly, and without it the bar neither reads nor
 * writes settings.
 */
#include "Sondrel/insights/view/ListAreaBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

using Tarnwick::SearchArea;

// The include set of a list in the insight settings.
SearchArea& includeSet(Tarnwick::InsightSettings& settings, InsightKind kind) {
    // Returns a reference so that setIncluded() can assign through it. Any kind not named here
    // gets the empty folders' set, so a kind added to isShown() needs its own line.
    if (kind == InsightKind::bigForgotten) return settings.forgottenInclude;
    if (kind == InsightKind::largestFiles) return settings.largestInclude;
    return settings.emptyFoldersInclude;
}

// Casts the const away only to reuse the choice above; the set is copied out and nothing is
// written.
SearchArea includeSet(const Tarnwick::InsightSettings& settings, InsightKind kind) {
    return includeSet(const_cast<Tarnwick::InsightSettings&>(settings), kind);
}

} // namespace

bool ListAreaBar::isShown(InsightKind kind) {
    return kind == InsightKind::bigForgotten || kind == InsightKind::largestFiles || kind == InsightKind::emptyFolders;
}

// One file has its own wording: a count of 1 gives "1 of the largest files is there", 12 gives "12
// of the largest files are there". A count of 0 would read as a plural, but refresh() hides the
// note then.
QString ListAreaBar::leftOutText(int64_t count, uint64_t bytes, bool binary) {
    const QString size = formatByteCount(bytes, binary);
    if (count == 1) return tr("1 of the largest files is there (%1)").arg(size);
    return tr("%1 of the largest files are there (%2)").arg(QString::number(count), size);
}

ListAreaBar::ListAreaBar(AppModel* model, InsightKind kind, QWidget* parent)
    : QWidget(parent), model_(model), kind_(kind) {
    setObjectName("listAreaBar");
    setFont(Typography::body());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    // Largest files get one box and the note; the other two kinds get two boxes behind a label.
    if (kind == InsightKind::largestFiles) {
        row->setSpacing(10);
        library_ = checkBox(tr("Include the system's own folders"),
                            tr("On a scan of the whole disk, files in the system's own folders (everything outside "
                               "/home, /media and /mnt) are left out. Your own hidden folders are always included."),
                            "largestIncludeSystem", SearchArea::library);
        row->addWidget(library_);
        leftOut_ = makeSecondaryLabel({}, this);
        leftOut_->setObjectName("largestLeftOut");
        row->addWidget(leftOut_);
    } else {
        row->setSpacing(14);
        row->addWidget(makeSecondaryLabel(tr("Include:"), this));
        // The prefix keeps object names apart between the kinds, as in forgottenIncludeClutter and
        // emptyFoldersIncludeClutter.
        const QString prefix = kind == InsightKind::bigForgotten ? QStringLiteral("forgotten") : QStringLiteral("emptyFolders");
        clutter_ = checkBox(tr("Developer clutter"),
                            tr("node_modules, build caches and the like: rebuildable, and already in Developer clutter."),
                            prefix + "IncludeClutter", SearchArea::clutter);
        row->addWidget(clutter_);
        library_ = checkBox(PlatformWording::linux().libraryToggleTitle,
                            tr("Mostly programs' own data: hidden folders such as ~/.cache and ~/.local, and on a "
                               "whole-disk scan everything outside /home, /media and /mnt."),
                            prefix + "IncludeLibrary", SearchArea::library);
        row->addWidget(library_);
    }
    row->addStretch(1);
    // Comes last because the first refresh runs at once and fills the boxes and the note made
    // above.
    refresher_ = new ObservedRefresh(this, [this] { refresh(); });
    refresher_->refreshNow();
}

QCheckBox* ListAreaBar::checkBox(const QString& title, const QString& help, const QString& name, SearchArea area) {
    auto* box = new QCheckBox(title, this);
    box->setObjectName(name);
    box->setToolTip(help);
    // Clicks only: a refresh that ticks the box must not write the settings back.
    connect(box, &QCheckBox::clicked, this, [this, area](bool on) { setIncluded(area, on); });
    return box;
}

bool ListAreaBar::isIncluded(SearchArea area) const {
    if (!model_) return false;
    return includeSet(model_->settings().insights, kind_).contains(area);
}

// Adds or removes a single area and leaves the rest of the set alone. Adding an area already in
// the set, or removing one that is not, changes nothing.
void ListAreaBar::setIncluded(SearchArea area, bool on) {
    if (!model_) return;
    model_->changeSettings([&](AppSettings& settings) {
        SearchArea& set = includeSet(settings.insights, kind_);
        set = on ? set.unionWith(area) : set.subtracting(area);
    });
}

// With the system folders taken in, the bar stays even when nothing is left out; hiding it would
// take away the box needed to turn them off again. With a count of 0 and the box off there is
// nothing to show.
bool ListAreaBar::hasContent() const {
    if (kind_ != InsightKind::largestFiles || !model_) return true;
    return model_->largestLeftOut().count >= 1 || isIncluded(SearchArea::library);
}

void ListAreaBar::refresh() {
    if (!model_) return;
    if (clutter_) clutter_->setChecked(isIncluded(SearchArea::clutter));
    if (library_) library_->setChecked(isIncluded(SearchArea::library));
    if (leftOut_) {
        const LeftOut& leftOut = model_->largestLeftOut();
        leftOut_->setVisible(leftOut.count >= 1);
        leftOut_->setText(leftOutText(leftOut.count, leftOut.bytes, model_->settings().useBinaryUnits));
    }
    // Hidden, not removed, while there is nothing to say; a bar without a parent is never shown here.
    if (!hasContent())
        hide();
    else if (parentWidget())
        show();
}

// Draws the separator on the widget's last pixel row, which for a height of 40 is y = 39.
void ListAreaBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Theme(palette()).separator());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace Sondrel
