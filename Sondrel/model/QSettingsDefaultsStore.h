#pragma once

#include <QSettings>

#include "Sondrel/model/DefaultsStore.h"

namespace Sondrel {

// The user's own store: organisation and application "Sondrel", which is
// $XDG_CONFIG_HOME/Sondrel/Sondrel.conf (under ~/.qttest/config with QStandardPaths' test mode, which
// must be switched on before the first store is made). Written out by Qt in its own time and when
// the store is destroyed.
class QSettingsDefaultsStore final : public DefaultsStore {
public:
    QSettingsDefaultsStore();

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Writes pending changes now and reports whether the file could be written.
    bool sync();
    QString fileName() const { return settings_.fileName(); }

    static constexpr const char* organisationName = "Sondrel";
    static constexpr const char* applicationName = "Sondrel";

private:
    QSettings settings_;
};

} // namespace Sondrel
