#pragma once

#include <cstdint>
#include <functional>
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
// file through a temporary one, so a failed write leaves the earlier file), and the folder is synced after
// each replacement so that the rename outlives a crash of the machine.
//
// The file holds the diagnostics salt, so it is kept private (0600): it is created so before Qt first
// writes it, and an existing file loses its group and other bits; Qt gives each replacement the mode of
// the file it replaces.
//
// The file is looked at before Qt opens it: when it is not a regular file (or links ending at one) but a
// FIFO, which would block the first read for good, a device, which Qt would replace with a text file, a
// socket, a folder or a link to nothing, it is never opened. Nor is a file larger than `largestFile`,
// which Qt would read whole into memory, and a file Qt reads with a format error is let go at once, before
// its garbage could be kept and written back. In each case the store keeps its values in memory for the
// life of the process, starting empty, `refusal` says why, and the file is left as it was. The same check
// runs before each change is handed to Qt, so a file swapped for one of those later is left alone too.
class QSettingsDefaultsStore final : public DefaultsStore {
public:
    // Syncs a file descriptor: fsync, or a test's stand-in that watches what is synced.
    using Sync = std::function<int(int fd)>;

    QSettingsDefaultsStore();
    // A store over another file of the same format; for tests.
    explicit QSettingsDefaultsStore(const QString& fileName, Sync sync = {});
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
    // A settings file is a few kilobytes; anything past this is not one.
    static constexpr int64_t largestFile = 1 << 20;

private:
    bool keepsUsingTheFile();
    bool writeOut();

    QString fileName_;
    Sync sync_;
    std::unique_ptr<QSettings> settings_;
    MemoryDefaultsStore memory_;
    std::optional<std::string> refusal_;
};

} // namespace Sondrel
