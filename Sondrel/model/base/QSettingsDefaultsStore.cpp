#include "Sondrel/model/base/QSettingsDefaultsStore.h"

#include <QFile>
#include <QStandardPaths>

#include "Tarnwick/platform/WriteTarget.h"

namespace Sondrel {

namespace {

// Nothing when the file may be read and written; else the line that says why it is not. Qt also opens
// the lock file beside it when it writes, and reads one that exists: it must be a file as well.
std::optional<std::string> refusalFor(const QString& fileName) {
    const std::string path = QFile::encodeName(fileName).toStdString();
    for (const std::string& opened : {path, path + ".lock"}) {
        const Tarnwick::WriteTarget target = Tarnwick::WriteTarget::resolve(opened);
        if (target.writable()) continue;
        return "Settings are kept in memory for this session: " + opened + " is " + target.description() +
               ", not a regular file";
    }
    return std::nullopt;
}

} // namespace

QString QSettingsDefaultsStore::defaultFileName() {
    // Where QSettings puts the user's file of an organisation and application in its native format.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
           QLatin1String(organisationName) + '/' + QLatin1String(applicationName) + QStringLiteral(".conf");
}

QSettingsDefaultsStore::QSettingsDefaultsStore() : QSettingsDefaultsStore(defaultFileName()) {}

// The native format is the INI format on Linux. Named by its file, QSettings reads that one file only,
// not the organisation-wide and system-wide ones beside it, which this application never writes.
QSettingsDefaultsStore::QSettingsDefaultsStore(const QString& fileName) : fileName_(fileName) {
    refusal_ = refusalFor(fileName_);
    if (!refusal_) settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
}

QSettingsDefaultsStore::~QSettingsDefaultsStore() = default;

bool QSettingsDefaultsStore::keepsUsingTheFile() {
    if (!settings_) return false;
    refusal_ = refusalFor(fileName_);
    if (!refusal_) return true;
    // Swapped since it was read: its values carry on in memory. Every change was written at once, so the
    // settings object has nothing pending that its destruction would write.
    for (const QString& key : settings_->allKeys()) memory_.setValue(key, settings_->value(key));
    settings_.reset();
    return false;
}

QVariant QSettingsDefaultsStore::value(const QString& key) const {
    return settings_ ? settings_->value(key) : memory_.value(key);
}

// Each change is written at once, right after the file was looked at, rather than at a later turn of the
// event loop when it may have been swapped.
void QSettingsDefaultsStore::setValue(const QString& key, const QVariant& value) {
    if (!keepsUsingTheFile()) return memory_.setValue(key, value);
    settings_->setValue(key, value);
    settings_->sync();
}

void QSettingsDefaultsStore::remove(const QString& key) {
    if (!keepsUsingTheFile()) return memory_.remove(key);
    settings_->remove(key);
    settings_->sync();
}

bool QSettingsDefaultsStore::sync() {
    if (!keepsUsingTheFile()) return false;
    settings_->sync();
    return settings_->status() == QSettings::NoError;
}

} // namespace Sondrel
