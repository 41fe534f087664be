/*
 * Turns a Photos estimate phase into one page of a stacked widget. setPhase drops the page on
 * show, builds a new one for the phase's kind and makes it current, so pages keep nothing from one
 * phase to the next. The constructor goes through the same path for the first page. Waiting, off
 * and failed phases share a centred message page, and a finished estimate becomes a scrolling page
 * of totals and tables.
 */
#include "Sondrel/overview/view/PhotosView.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/overview/PhotosScreenModel.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/shell/style/PlainLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// A titled two-column table; the title stands alone when there are no rows.
QWidget* table(const QString& title, const char* name, const std::vector<PhotosScreenModel::Row>& rows, QWidget* parent) {
    // The box belongs to the parent passed in, and the caller still has to place it in a layout.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(makePlainLabel(title, Typography::heading(), themeColour(&Theme::label), box));
    auto* gridHolder = new QWidget(box);
    auto* grid = new QGridLayout(gridHolder);
    gridHolder->setObjectName(name);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    // Counts grid rows, so each entry puts its title and its value side by side on one line.
    int index = 0;
    for (const PhotosScreenModel::Row& row : rows) {
        grid->addWidget(makePlainLabel(row.title, Typography::body(), themeColour(&Theme::secondary), gridHolder), index, 0,
                        Qt::AlignLeft);
        grid->addWidget(makePlainLabel(row.value, Typography::figures(), themeColour(&Theme::label), gridHolder), index, 1, Qt::AlignLeft);
        ++index;
    }
    // Column 2 holds nothing. It takes the spare width, so titles and values stay close together
    // at the left instead of spreading across the page.
    grid->setColumnStretch(2, 1);
    column->addWidget(gridHolder);
    return box;
}

} // namespace

PhotosView::PhotosView(const PhotosCoordinator::Phase& phase, bool binary, std::function<void()> onOpenSettings,
                       QWidget* parent)
    : QWidget(parent), onOpenSettings_(std::move(onOpenSettings)) {
    setObjectName("screen-photos");
    setAccessibleName(title());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    // Needs pages_ to exist already. The stack is still empty on this first call, so nothing is
    // removed.
    setPhase(phase, binary);
}

void PhotosView::setPhase(const PhotosCoordinator::Phase& phase, bool binary) {
    // removeWidget only takes the page out of the stack and does not delete it, hence the
    // deleteLater. The removal must come first: deletion waits for the event loop, so without it
    // widget(0) would return the same page forever. The delay also lets a page finish handling an
    // event that led to this call.
    while (QWidget* old = pages_->widget(0)) {
        pages_->removeWidget(old);
        old->deleteLater();
    }
    using Case = PhotosCoordinator::Phase::Case;
    QWidget* page = nullptr;
    // Each kind has to set page here, because it goes into the stack below without a check.
    switch (phase.kind) {
    case Case::estimating: page = progressPage(phase.done, phase.total); break;
    case Case::done:
        // A finished phase that carries no estimate is drawn from a default one rather than
        // dereferencing an empty optional.
        page = phase.estimate ? estimatePage(*phase.estimate, binary) : estimatePage({}, binary);
        break;
    case Case::off: page = messagePage(tr("Photos library isn't included. Turn it on in Settings › Cloud & Photos.")); break;
    case Case::asking: page = messagePage(tr("Waiting for Photos access…")); break;
    case Case::denied:
        page = new EmptyStateView(EmptyStateKind::Case::photosDenied, onOpenSettings_, nullptr, std::nullopt, pages_);
        break;
    case Case::failed:
        page = messagePage(tr("The Photos library couldn't be estimated, so it's left out. Nothing in it was changed."));
        break;
    }
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

QString PhotosView::title() { return tr("Photos library"); }

// Equal stretches above and below keep the text in the middle at any window height, and the width
// cap makes long sentences wrap.
QWidget* PhotosView::messagePage(const QString& text) {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    auto* message = makePlainLabel(text, Typography::body(), themeColour(&Theme::secondary), page);
    message->setObjectName("photosMessage");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setMaximumWidth(480);
    column->addWidget(message, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* PhotosView::progressPage(int64_t done, int64_t total) {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setSpacing(10);
    column->addStretch(1);
    auto* bar = new QProgressBar(page);
    bar->setObjectName("photosProgress");
    bar->setTextVisible(false);
    // With no usable total there is no fraction to show, so a range of 0 to 0 turns the bar into a
    // busy indicator. This branch also keeps the division below away from zero.
    if (total < 1) {
        bar->setRange(0, 0);
        bar->setFixedWidth(80);
    } else {
        // Reports may run past their total: the bar stops at full. The range is kept to int.
        const double fraction = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
        // Progress is counted in ten-thousandths, whatever the size of the 64-bit counts. 30 of
        // 120 gives 0.25 and a value of 2500; 150 of 120 is cut to 1.0 and gives 10000.
        bar->setRange(0, 10'000);
        bar->setValue(static_cast<int>(fraction * 10'000));
        bar->setMaximumWidth(280);
        bar->setMinimumWidth(200);
    }
    column->addWidget(bar, 0, Qt::AlignHCenter);
    column->addWidget(makePlainLabel(tr("Estimating the Photos library…"), Typography::body(), themeColour(&Theme::secondary), page),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget* PhotosView::estimatePage(const Ellesmoor::PhotosLibraryEstimate& estimate, bool binary) {
    const PhotosScreenModel model{estimate, binary};
    auto* scroll = new QScrollArea(pages_);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the width of the view, which the wrapping note and the stretches
    // rely on.
    scroll->setWidgetResizable(true);
    // Created without a parent; the scroll area takes ownership in setWidget at the end.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* summary = new QVBoxLayout;
    summary->setSpacing(2);
    // The total covers known sizes only. What is known about the rest goes into the count line
    // below it.
    auto* total = makePlainLabel(QStringLiteral("≈ ") + formatByteCount(estimate.knownBytes, binary),
                                 Typography::system(24, QFont::DemiBold), themeColour(&Theme::label), content);
    total->setObjectName("photosTotal");
    summary->addWidget(total);
    QString countLine = model.itemCountText();
    if (const auto unknown = model.unknownSizeText()) countLine += QStringLiteral(" · ") + *unknown;
    auto* count = makePlainLabel(countLine, Typography::body(), themeColour(&Theme::secondary), content);
    count->setObjectName("photosCount");
    summary->addWidget(count);
    column->addLayout(summary);

    column->addWidget(table(tr("By kind"), "photosByKind", model.kindRows(), content));
    column->addWidget(table(tr("By year"), "photosByYear", model.yearRows(), content));
    // Without albums the whole section goes, title and note included, while the kind and year
    // tables keep their titles even with no rows.
    if (!estimate.albums.empty()) {
        column->addWidget(table(tr("Albums"), "photosAlbums", model.albumRows(), content));
        auto* overlap = makePlainLabel(tr("Albums overlap: an item in two albums counts in both, so they add up to more than the "
                                          "library."),
                                       Typography::system(11), themeColour(&Theme::secondary), content);
        overlap->setObjectName("photosAlbumsOverlap");
        overlap->setWordWrap(true);
        overlap->setMaximumWidth(560);
        column->addWidget(overlap);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

} // namespace Sondrel
