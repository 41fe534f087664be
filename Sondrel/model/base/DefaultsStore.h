#pragma once

#include <QString>
#include <QVariant>

namespace Sondrel {

// The user-defaults store: single values under fixed keys ("settings.v1", "explore.layout", …). The
// application uses QSettingsDefaultsStore; tests and the sample mode use MemoryDefaultsStore. Values
// keep their type: a QByteArray stored comes back as a QByteArray, and readers check the type they get.
class DefaultsStore {
public:
    virtual ~DefaultsStore() = default;

    // The stored value, or an invalid QVariant when the key holds nothing.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

} // namespace Sondrel
