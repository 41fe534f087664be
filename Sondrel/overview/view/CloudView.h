#pragma once

#include <functional>
#include <optional>

#include <QWidget>

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/shell/kit/ScreenChrome.h"
#include "Tarnwick/cloud/CloudLocation.h"
#include "Tarnwick/cloud/CloudSummary.h"

namespace Sondrel {

// One cloud location of the scan: what it holds, what is on this computer, what is only in the cloud,
// the folders that could not be looked into, and the way to explore it. It only shows figures.
class CloudView : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    CloudView(Tarnwick::CloudLocation location, std::optional<Tarnwick::CloudSummary> summary, bool binary,
              std::function<void(const Destination&)> open, PlatformWording wording = PlatformWording::linux(),
              QWidget* parent = nullptr);

    const Tarnwick::CloudLocation& location() const { return location_; }
    // The screen's title: the location's name as shown.
    QString title() const;
    QString screenTitle() const override { return title(); }
    QString screenHelp() const override { return help_; }
    // The window's Rescan rescans the open scan: the screen has no rescan of its own.
    std::optional<ScreenHeader> screenHeader() const override { return ScreenHeader{.title = title(), .help = help_}; }

private:
    Tarnwick::CloudLocation location_;
    std::function<void(const Destination&)> open_;
    QString help_;
};

} // namespace Sondrel
