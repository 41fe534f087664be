/*
 * Runs the first-run pages inside a centred, scrolling column. The model holds the current step;
 * next() moves it past steps that are not shown, and showPage() swaps the page when the step
 * differs from the one on screen. The welcome and access pages get next() as their way on, while
 * the extras page gets finish(). The inputs are kept because pages are made from them one at a
 * time, as their step comes up.
 */
#include "Sondrel/onboarding/view/OnboardingFlow.h"

#include <algorithm>

#include <QScrollArea>
#include <QVBoxLayout>

#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/onboarding/view/AccessStep.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/view/ExtrasStep.h"
#include "Sondrel/onboarding/OnboardingModel.h"
#include "Sondrel/onboarding/view/OnboardingStepMarks.h"
#include "Sondrel/onboarding/view/WelcomeStep.h"

namespace Sondrel {

namespace {

// The column of fixed width asks for the height its wrapped texts need at that width, so that the
// centring around it gives it that height and never less.
class FlowColumn final : public QWidget {
public:
    using QWidget::QWidget;

    // minimumWidth() is the width given to setFixedWidth(), so the layout is asked for its height
    // at exactly that width. Without a layout the height is 0.
    QSize sizeHint() const override {
        const int width = minimumWidth();
        return {width, layout() != nullptr ? layout()->heightForWidth(width) : 0};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Whatever width the centring layout offers, the column lays out at its own.
    bool hasHeightForWidth() const override { return false; }
};

} // namespace

OnboardingFlow::OnboardingFlow(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs)) {
    // An empty list stands for the short flow, welcome and extras. With it, a start at access is
    // moved on to extras by the loop below, which stops at extras whatever the list says.
    if (inputs_.shown.empty()) inputs_.shown = shownSteps(false, false);
    // A start at a page not shown starts at the next one that is.
    OnboardingStep start = inputs_.start;
    while (!isShown(start) && start != OnboardingStep::extras) start = *onboardingStep(rawValue(start) + 1);
    model_ = new OnboardingModel(start, this);
    if (inputs_.access == nullptr) {
        // The access page takes a reference, so a model has to exist even when none was given.
        ownAccess_ = AccessStepModel::makeInert();
        inputs_.access = ownAccess_.get();
    }

    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The canvas fills the viewport, which gives the equal stretches above and below the column
    // room to centre it. When the column is taller than the viewport, it scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* canvas = new QWidget;
    auto* centring = new QVBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    column_ = new FlowColumn(canvas);
    column_->setObjectName(QStringLiteral("onboardingColumn"));
    column_->setFixedWidth(columnWidth + 2 * columnInset);
    auto* stack = new QVBoxLayout(column_);
    stack->setContentsMargins(columnInset, columnInset, columnInset, columnInset);
    stack->setSpacing(0);
    marks_ = new OnboardingStepMarks(inputs_.shown, column_);
    stack->addWidget(marks_, 0, Qt::AlignHCenter);
    stack->addSpacing(18);
    centring->addWidget(column_, 0, Qt::AlignHCenter);
    centring->addStretch(1);
    scroll->setWidget(canvas);
    scroll->viewport()->setAutoFillBackground(false);

    refresher_ = new ObservedRefresh(this, [this] { showPage(); });
    refresher_->refreshNow();
}

// The page goes first: the access page stops its poll on a model the flow may own.
OnboardingFlow::~OnboardingFlow() { delete page_.data(); }

std::vector<OnboardingStep> OnboardingFlow::shownSteps(bool grantExists, bool accessForced) {
    // Either condition brings in the full list; with neither, the access page is left out.
    if (grantExists || accessForced) return {allOnboardingSteps.begin(), allOnboardingSteps.end()};
    return {OnboardingStep::welcome, OnboardingStep::extras};
}

bool OnboardingFlow::isShown(OnboardingStep step) const { return std::ranges::find(inputs_.shown, step) != inputs_.shown.end(); }

void OnboardingFlow::next() {
    // One step is taken first and hidden ones are then passed: with access not shown, a single
    // call goes from welcome through access to extras.
    model_->advance();
    while (!isShown(model_->step()) && model_->step() != OnboardingStep::extras) model_->advance();
}

void OnboardingFlow::finish() {
    // Stored before the callback, so onFinish runs with the completion already recorded, and it is
    // recorded even without a callback.
    inputs_.settings.change([](AppSettings& settings) { settings.onboardingCompleted = true; });
    if (inputs_.onFinish) inputs_.onFinish();
}

void OnboardingFlow::setDriveName(const QString& name) {
    // Kept for an extras page made later; one that already exists is told directly.
    inputs_.driveName = name;
    if (extras_) extras_->setDriveName(name);
}

void OnboardingFlow::showPage() {
    const OnboardingStep step = model_->step();
    marks_->setCurrent(step);
    // An unchanged step keeps its page and the state in it. hasPage_ lets the first call through,
    // when pageStep_ does not yet describe a page.
    if (hasPage_ && step == pageStep_) return;
    hasPage_ = true;
    pageStep_ = step;
    if (page_) {
        // Hidden at once: a page that polls stops, and its Return no longer answers.
        page_->hide();
        column_->layout()->removeWidget(page_);
        // The old page may still be inside the click that led here, so it is deleted later and not
        // on the spot.
        page_->deleteLater();
    }
    page_ = makePage(step);
    static_cast<QVBoxLayout*>(column_->layout())->addWidget(page_);
    // A widget added to a parent that is already on screen stays hidden until it is shown.
    page_->show();
}

QWidget* OnboardingFlow::makePage(OnboardingStep step) {
    switch (step) {
    case OnboardingStep::welcome: return new WelcomeStep([this] { next(); }, inputs_.wording, column_);
    case OnboardingStep::access: return new AccessStep(*inputs_.access, [this] { next(); }, column_);
    case OnboardingStep::extras: break;
    }
    extras_ = new ExtrasStep({.model = model_,
                              .settings = inputs_.settings,
                              .driveName = inputs_.driveName,
                              .finish = [this] { finish(); },
                              .chooseFolder = inputs_.onChooseFolder,
                              .photosAlert = inputs_.photosAlert,
                              .wording = inputs_.wording,
                              .checksForUpdates = inputs_.checksForUpdates},
                             column_);
    return extras_;
}

} // namespace Sondrel
