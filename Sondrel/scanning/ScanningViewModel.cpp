#include "Sondrel/scanning/ScanningViewModel.h"

#include <cmath>

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ScanningViewModel", text); }

} // namespace

ScanningViewModel::ScanningViewModel(QString title, std::optional<uint64_t> usedBytes, ScanControls controls,
                                     QObject* parent)
    : QObject(parent), title_(std::move(title)), usedBytes_(usedBytes), controls_(std::move(controls)) {}

ScanningViewModel::ScanningViewModel(QString title, QObject* parent)
    : ScanningViewModel(std::move(title), std::nullopt, {}, parent) {}

bool ScanningViewModel::useBinaryUnits() const {
    observation.access(Property::useBinaryUnits);
    return useBinaryUnits_;
}

void ScanningViewModel::setUseBinaryUnits(bool binary) {
    observation.storeOnChange(useBinaryUnits_, binary, Property::useBinaryUnits);
}

const std::optional<Tarnwick::ScanProgress>& ScanningViewModel::progress() const {
    observation.access(Property::progress);
    return progress_;
}

void ScanningViewModel::setProgress(std::optional<Tarnwick::ScanProgress> progress) {
    observation.storeOnChange(progress_, std::move(progress), Property::progress);
    followPaused();
}

void ScanningViewModel::mutateProgress(const std::function<void(std::optional<Tarnwick::ScanProgress>&)>& change) {
    change(progress_);
    observation.notify(Property::progress);
    followPaused();
}

bool ScanningViewModel::isPaused() const {
    observation.access(Property::isPaused);
    return isPaused_;
}

void ScanningViewModel::followPaused() {
    observation.storeOnChange(isPaused_, progress_ && progress_->isPaused, Property::isPaused);
}

QString ScanningViewModel::bytesText() const {
    const auto& value = progress();
    if (!value) return {};
    return formatByteCount(value->bytes.allocated, useBinaryUnits());
}

QString ScanningViewModel::usedText(uint64_t usedBytes) const {
    return tr("of %1 used space").arg(formatByteCount(usedBytes, useBinaryUnits()));
}

std::optional<QString> ScanningViewModel::percentText() const {
    const auto& value = progress();
    if (!value || !value->approximateFraction) return std::nullopt;
    return percentageText(*value->approximateFraction);
}

std::optional<QString> ScanningViewModel::remainingText() const {
    const auto& value = progress();
    if (!value || !value->estimatedRemaining) return std::nullopt;
    return remainingTimeText(*value->estimatedRemaining);
}

std::vector<FindCard> ScanningViewModel::finds() const {
    const auto& value = progress();
    std::vector<FindCard> cards;
    if (!value) return cards;
    const bool binary = useBinaryUnits();
    for (const Tarnwick::TreePreview::Item& item : value->biggestFinds) {
        if (cards.size() == maxFinds) break;
        cards.push_back({item.path, formatByteCount(item.size.allocated, binary), displayText(item.name)});
    }
    return cards;
}

QStringList ScanningViewModel::statusParts() const {
    QStringList parts;
    const QString bytes = bytesText();
    if (!bytes.isEmpty()) parts << bytes;
    if (auto percent = percentText()) parts << *percent;
    if (auto remaining = remainingText()) parts << *remaining;
    return parts;
}

QString remainingTimeText(Tarnwick::ScanDuration remaining) {
    const int64_t s = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    if (s <= 59) return tr("about %1 s left").arg(s);
    if (s <= 3'599) return tr("about %1 min left").arg((s + 59) / 60);
    int64_t hours = s / 3'600;
    int64_t minutes = (s % 3'600 + 59) / 60;
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    return tr("about %1 hr %2 min left").arg(hours).arg(minutes);
}

QString percentageText(double fraction) {
    return tr("about %1%").arg(QString::number(std::floor(fraction * 100), 'f', 0));
}

} // namespace Sondrel
