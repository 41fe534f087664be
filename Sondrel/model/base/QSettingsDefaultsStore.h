#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QSettings>

#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"

namespace Sondrel {

// The user's own store: organisation and application "Sondrel", which is
// $XDG_CONFIG_HOME/Sondrel/Sondrel.conf (under ~/.qttest/config with QStandardPaths' test mode, which
// must be switched on before the first store is made). Each change is written at once (Qt replaces the
// file through a temporary one, so a failed write leaves the earlier file).
//
// The file is looked at before Qt opens it: when it is not a regular file (or links ending at one) but a
// FIFO, which would block the first read for good, a device, which Qt would replace with a text file, a
// socket, a folder or a link to nothing, it is never opened. The store then keeps its values in memory for
// the life of the process, starting empty, and `refusal` says why. The same check runs before each change
// is handed to Qt, so a file swapped for one of those later is left alone too.
class QSettingsDefaultsStore final : public DefaultsStore {
public:
    QSettingsDefaultsStore();
    // A store over another file of the same format; for tests.
    explicit QSettingsDefaultsStore(const QString& fileName);
    ~QSettingsDefaultsStore() override;

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Writes pending changes now and reports whether the file could be written; false in memory.
    bool sync();
    QString fileName() const { return fileName_; }
    // Why the file is not used, as one line naming it: nothing while it is.
    const std::optional<std::string>& refusal() const { return refusal_; }

    static QString defaultFileName();

    static constexpr const char* organisationName = "Sondrel";
    static constexpr const char* applicationName = "Sondrel";

private:
    bool keepsUsingTheFile();

    QString fileName_;
    std::unique_ptr<QSettings> settings_;
    MemoryDefaultsStore memory_;
    std::optional<std::string> refusal_;
};

} // namespace Sondrel
