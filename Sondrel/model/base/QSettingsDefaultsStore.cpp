#include "Sondrel/model/base/QSettingsDefaultsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "Tarnwick/platform/WriteTarget.h"

namespace Sondrel {

namespace {

std::string pathOf(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

std::string keptInMemory(const std::string& path, const std::string& why) {
    return "Settings are kept in memory for this session: " + path + " is " + why;
}

// Nothing when the file may be read and written; else the line that says why it is not. Qt also opens
// the lock file beside it when it writes, and reads one that exists: it must be a file as well. Qt reads
// the settings file whole, so its size is looked at first.
std::optional<std::string> refusalFor(const QString& fileName) {
    const std::string path = pathOf(fileName);
    for (const std::string& opened : {path, path + ".lock"}) {
        const Tarnwick::WriteTarget target = Tarnwick::WriteTarget::resolve(opened);
        if (target.writable()) continue;
        return keptInMemory(opened, target.description() + ", not a regular file");
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > QSettingsDefaultsStore::largestFile)
        return keptInMemory(path, "larger than 1 MiB, and is left as it was");
    return std::nullopt;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Before Qt writes the file: a new one is made empty with mode 0600 (with the folders above it, as Qt
// would make them), and an existing one loses its group and other bits. Qt copies the mode of the file it
// replaces, so the file stays private from then on. Failures are left to Qt's own write to report.
void makePrivate(const Tarnwick::WriteTarget& target) {
    if (target.kind == Tarnwick::WriteTarget::Kind::missing) {
        QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(folderOf(target.file))));
        const int fd = ::open(target.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        return;
    }
    if (target.kind != Tarnwick::WriteTarget::Kind::regularFile) return;
    const int fd = ::open(target.file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0)
        ::fchmod(fd, status.st_mode & 07700);
    ::close(fd);
}

// A folder that cannot be synced (some file systems refuse) does not undo the rename that happened.
void syncFolder(const std::string& folder, const QSettingsDefaultsStore::Sync& sync) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    sync(fd);
    ::close(fd);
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
QSettingsDefaultsStore::QSettingsDefaultsStore(const QString& fileName, Sync sync)
    : fileName_(fileName), sync_(sync ? std::move(sync) : Sync(::fsync)) {
    refusal_ = refusalFor(fileName_);
    if (refusal_) return;
    settings_ = std::make_unique<QSettings>(fileName_, QSettings::IniFormat);
    // Qt parses each section when it is first asked for, and keeps what it could not read: every section
    // is parsed now, so that a file of garbage is let go before any of it is used. Nothing was changed, so
    // letting go writes nothing.
    settings_->allKeys();
    if (settings_->status() == QSettings::FormatError) {
        settings_.reset();
        refusal_ = keptInMemory(pathOf(fileName_), "not a settings file that can be read, and is left as it was");
    }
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

bool QSettingsDefaultsStore::writeOut() {
    // Qt replaces the link's target, not the link, so that is the file made private and whose folder is
    // synced.
    const Tarnwick::WriteTarget target = Tarnwick::WriteTarget::resolve(pathOf(fileName_));
    makePrivate(target);
    settings_->sync();
    if (settings_->status() != QSettings::NoError) return false;
    syncFolder(folderOf(target.file), sync_);
    return true;
}

QVariant QSettingsDefaultsStore::value(const QString& key) const {
    return settings_ ? settings_->value(key) : memory_.value(key);
}

// Each change is written at once, right after the file was looked at, rather than at a later turn of the
// event loop when it may have been swapped.
void QSettingsDefaultsStore::setValue(const QString& key, const QVariant& value) {
    if (!keepsUsingTheFile()) return memory_.setValue(key, value);
    settings_->setValue(key, value);
    writeOut();
}

void QSettingsDefaultsStore::remove(const QString& key) {
    if (!keepsUsingTheFile()) return memory_.remove(key);
    settings_->remove(key);
    writeOut();
}

bool QSettingsDefaultsStore::sync() {
    if (!keepsUsingTheFile()) return false;
    return writeOut();
}

} // namespace Sondrel
