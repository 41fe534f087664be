#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/overview/PhotosEstimate.h"
#include "Tarnwick/cloud/CloudSummary.h"

class QAbstractButton;

namespace Sondrel {

class FlowLayout;

// The Overview's card of cloud locations: a cloud tile, then one entry per location with its size and
// how much of it is on this computer, then the Photos library's estimate when there is one. Each entry
// opens its screen. Entries wrap onto further lines when the width does not hold them.
class CloudStrip : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(uint64_t bytes)>;

    CloudStrip(std::vector<Tarnwick::CloudSummary> cloud, std::optional<PhotosEstimate> photos, Format format,
               std::function<void(Destination)> open, QWidget* parent = nullptr);

    // The entries in their order, the Photos entry last.
    QList<QAbstractButton*> entries() const { return entries_; }
    FlowLayout* entryLayout() const { return flow_; }
    QWidget* tile() const { return tile_; }

    // The texts of a location's entry, and of the Photos entry.
    static QString locationTitle(const Tarnwick::CloudSummary& summary, const Format& format);
    static QString locationDetail(const Tarnwick::CloudSummary& summary, const Format& format);
    static QString photosTitle(const PhotosEstimate& photos, const Format& format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* tile_ = nullptr;
    FlowLayout* flow_ = nullptr;
    QList<QAbstractButton*> entries_;
};

} // namespace Sondrel
