#pragma once

#include <QHash>

#include "Sondrel/model/base/DefaultsStore.h"

namespace Sondrel {

// A store that lives only in memory: for tests, the sample-data mode and tools.
class MemoryDefaultsStore final : public DefaultsStore {
public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override { values_.insert(key, value); }
    void remove(const QString& key) override { values_.remove(key); }

private:
    QHash<QString, QVariant> values_;
};

} // namespace Sondrel
