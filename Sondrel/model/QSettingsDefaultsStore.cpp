/*
 * Passes the defaults store's calls straight to one QSettings object, which holds changes in
 * memory until they are written out.
 */
#include "Sondrel/model/QSettingsDefaultsStore.h"

namespace Sondrel {

QSettingsDefaultsStore::QSettingsDefaultsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, organisationName, applicationName) {}

QVariant QSettingsDefaultsStore::value(const QString& key) const { return settings_.value(key); }

void QSettingsDefaultsStore::setValue(const QString& key, const QVariant& value) { settings_.setValue(key, value); }

void QSettingsDefaultsStore::remove(const QString& key) { settings_.remove(key); }

bool QSettingsDefaultsStore::sync() {
    settings_.sync();
    // Asked after the sync, since a write error shows only then.
    return settings_.status() == QSettings::NoError;
}

} // namespace Sondrel
