#pragma once

#include <QWidget>

#include "Tarnwick/duplicates/DuplicateProgress.h"

class QLabel;
class QProgressBar;

namespace Sondrel {

class Spinner;

// What the duplicates screen shows while the check runs: a small spinner until the number of files to
// compare is known, then a bar, over "Comparing 56 of 1,234 files", centred in the space offered.
class DuplicatesCheckingView : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumBarWidth = 280;

    explicit DuplicatesCheckingView(Tarnwick::DuplicateProgress progress = {}, QWidget* parent = nullptr);

    void setProgress(Tarnwick::DuplicateProgress progress);
    const Tarnwick::DuplicateProgress& progress() const { return progress_; }

    // The text under the bar: the counts as they are, grouped in the current locale.
    static QString progressText(const Tarnwick::DuplicateProgress& progress);

private:
    Tarnwick::DuplicateProgress progress_;
    QProgressBar* bar_ = nullptr;
    Spinner* spinner_ = nullptr;
    QLabel* text_ = nullptr;
};

} // namespace Sondrel
