#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "Sondrel/model/base/Observation.h"
#include "Sondrel/scanning/ScanControls.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanProgress.h"

namespace Sondrel {

// One of the biggest items found so far, ready to show: its path, its size text and its name.
struct FindCard {
    std::string id;
    QString title;
    QString detail;
    bool operator==(const FindCard&) const = default;
};

// The state of the scanning screen of one scan, and the owner of every progress text, so that the
// screen, the empty state's snippet and the background status line word them alike. GUI thread only.
class ScanningViewModel : public QObject {
    Q_OBJECT

public:
    enum class Property : int { useBinaryUnits, progress, isPaused };

    ScanningViewModel(QString title, std::optional<uint64_t> usedBytes, ScanControls controls, QObject* parent = nullptr);
    // A folder's scan, with controls that do nothing.
    explicit ScanningViewModel(QString title, QObject* parent = nullptr);

    virtual QString title() const { return title_; }
    std::optional<uint64_t> usedBytes() const { return usedBytes_; }

    bool useBinaryUnits() const;
    void setUseBinaryUnits(bool binary);

    const std::optional<Tarnwick::ScanProgress>& progress() const;
    // Tells observers only when the value differs; the paused flag follows the value either way.
    void setProgress(std::optional<Tarnwick::ScanProgress> progress);
    // Changes the value in place and tells observers whatever changed; the paused flag follows.
    void mutateProgress(const std::function<void(std::optional<Tarnwick::ScanProgress>&)>& change);

    bool isPaused() const;

    const ScanControls& controls() const { return controls_; }
    void setControls(ScanControls controls) { controls_ = std::move(controls); }

    // The amount found so far; empty before the first value.
    QString bytesText() const;
    // "of 612 GB used space".
    QString usedText(uint64_t usedBytes) const;
    // "about 42%"; nothing without a fraction.
    virtual std::optional<QString> percentText() const;
    // "about 3 min left"; nothing without an estimate.
    virtual std::optional<QString> remainingText() const;
    // At most four cards, in the order the scan reported its finds.
    std::vector<FindCard> finds() const;
    // The texts of the progress that exist, for a one-line status: amount, percentage, time left.
    QStringList statusParts() const;

    static constexpr std::size_t maxFinds = 4;

    ObservationRegistrar observation{this};

private:
    void followPaused();

    const QString title_;
    const std::optional<uint64_t> usedBytes_;
    bool useBinaryUnits_ = false;
    std::optional<Tarnwick::ScanProgress> progress_;
    bool isPaused_ = false;
    ScanControls controls_;
};

// "about 42 s left", "about 3 min left", "about 1 hr 5 min left"; minutes are rounded up, and 60 of
// them carry into the hour.
QString remainingTimeText(Tarnwick::ScanDuration remaining);
// "about 42%": the whole percent below the fraction, neither rounded nor clamped.
QString percentageText(double fraction);

} // namespace Sondrel
