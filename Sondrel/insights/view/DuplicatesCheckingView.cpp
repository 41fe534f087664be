#include "Sondrel/insights/view/DuplicatesCheckingView.h"

#include <algorithm>
#include <limits>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/Spinner.h"

namespace Sondrel {

namespace {

// A progress bar counts in int: large counts are scaled down together, and a racing finder's counts
// (done above total, negative) are kept within the bar's range.
constexpr int64_t barSteps = std::numeric_limits<int>::max() / 2;

int scaled(int64_t value, int64_t total) {
    if (total <= barSteps) return int(value);
    return int(double(value) / double(total) * double(barSteps));
}

} // namespace

DuplicatesCheckingView::DuplicatesCheckingView(Tarnwick::DuplicateProgress progress, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(maximumBarWidth);
    bar_->setMinimumWidth(maximumBarWidth);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    spinner_ = new Spinner(14, this);
    spinner_->setObjectName("duplicatesSpinner");
    column->addWidget(spinner_, 0, Qt::AlignHCenter);
    text_ = makeSecondaryLabel({}, this);
    text_->setObjectName("duplicatesProgress");
    column->addWidget(text_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    setProgress(progress);
}

void DuplicatesCheckingView::setProgress(Tarnwick::DuplicateProgress progress) {
    progress_ = progress;
    // Until the files to compare are counted there is nothing to measure: the small spinner turns.
    const bool counted = progress.candidatesTotal >= 1;
    bar_->setVisible(counted);
    spinner_->setVisible(!counted);
    if (counted) {
        const int64_t total = progress.candidatesTotal;
        const int64_t done = std::clamp<int64_t>(progress.candidatesDone, 0, total);
        bar_->setRange(0, scaled(total, total));
        bar_->setValue(scaled(done, total));
    }
    text_->setText(progressText(progress));
}

QString DuplicatesCheckingView::progressText(const Tarnwick::DuplicateProgress& progress) {
    if (progress.candidatesTotal < 1) return tr("Looking for files of the same size…");
    const QLocale locale;
    return tr("Comparing %1 of %2 files")
        .arg(locale.toString(qlonglong(progress.candidatesDone)), locale.toString(qlonglong(progress.candidatesTotal)));
}

} // namespace Sondrel
