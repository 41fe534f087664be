#pragma once

#include <optional>

#include <QObject>
#include <QString>

#include "Sondrel/model/Observation.h"

namespace Sondrel {

// The scanning screen's model of the scan under way: its title and the estimates shown under it.
class ScanningViewModel : public QObject {
    Q_OBJECT

public:
    explicit ScanningViewModel(QString title, QObject* parent = nullptr);
    ~ScanningViewModel() override;

    // "Scanning " and the root's display name.
    virtual QString title() const;
    // The estimated fraction done as a percentage; nothing while unknown.
    virtual std::optional<QString> percentText() const;
    // The estimated time left in words; nothing while unknown.
    virtual std::optional<QString> remainingText() const;

    ObservationRegistrar observation{this};

private:
    QString title_;
};

} // namespace Sondrel
