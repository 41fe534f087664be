/*
 * Exercises the settings store that keeps its values in a file through QSettings, and the one that
 * holds them in memory. The file tests put something at the settings path, open a store on it, and
 * then look both at the values the store returns and at what is on disk: kind, inode, mode or
 * bytes. Some use the default path and empty its folder first, so they must not run side by side;
 * others pass a path in a temporary folder. Where the machine cannot provide a special file or a
 * small disk, the test is skipped.
 */
#include "Sondrel/model/DefaultsStoreTest.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <random>
#include <thread>
#include <tuple>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"
#include "Tarnwick/platform/SmallDisk.h"

using namespace Sondrel;

namespace {
// The length of 9 takes in the zero byte that ends the literal. With that, a control byte and
// 0xFF, which never occurs in UTF-8, the value survives only if it is handled as bytes and not as
// text.
const QByteArray notText("{\"a\":\x01\xff}", 9);
}

void DefaultsStoreTest::settingsStoreLivesInTheTestConfigFolder() {
    QSettingsDefaultsStore store;
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Sondrel/Sondrel.conf");
    QCOMPARE(store.fileName(), expected);
    // QStandardPaths adds .qttest in its test mode. That mode must be on before a store is made,
    // or the tests on the default path would empty the user's real settings folder.
    QVERIFY(store.fileName().contains(QStringLiteral("/.qttest/")));
    QVERIFY(store.fileName().startsWith(QDir::homePath()));
}

void DefaultsStoreTest::settingsStoreRoundTripKeepsTypes() {
    {
        // The first store is destroyed at the end of this block, so the values below come from a
        // store that was not told them itself.
        QSettingsDefaultsStore store;
        store.setValue(QStringLiteral("settings.v1"), notText);
        store.setValue(QStringLiteral("explore.split"), 0.25);
        store.setValue(QStringLiteral("gone"), QStringLiteral("soon"));
        store.remove(QStringLiteral("gone"));
        QVERIFY(store.sync());
        QVERIFY(QFile::exists(store.fileName()));
    }
    QSettingsDefaultsStore reopened;
    const QVariant data = reopened.value(QStringLiteral("settings.v1"));
    QCOMPARE(data.typeId(), int(QMetaType::QByteArray));
    QCOMPARE(data.toByteArray(), notText);
    // Only the number is compared, not its type: an INI file holds a double as plain text, and
    // QSettings gives such text back as a string.
    QCOMPARE(reopened.value(QStringLiteral("explore.split")).toDouble(), 0.25);
    QVERIFY(!reopened.value(QStringLiteral("gone")).isValid());
    QVERIFY(!reopened.value(QStringLiteral("never.stored")).isValid());
}

// QSettings marks a byte array in the file; text typed by hand lacks the mark. Code that reads
// settings.v1 must therefore accept a value that is not a QByteArray.
void DefaultsStoreTest::settingsStoreReadsAHandEditedValueAsText() {
    QString fileName;
    {
        // This store only tells the path, and is gone before the file is rewritten behind its
        // back.
        QSettingsDefaultsStore store;
        fileName = store.fileName();
    }
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nsettings.v1={\"useBinaryUnits\":true}\n");
    file.close();
    QSettingsDefaultsStore store;
    const QVariant value = store.value(QStringLiteral("settings.v1"));
    QVERIFY(value.isValid());
    QVERIFY(value.typeId() != int(QMetaType::QByteArray));
}

namespace {

// Identifies a file system entry by kind and inode. A replacement renamed over the path would have
// another inode, so equality shows that the entry itself is still there.
struct Planted {
    mode_t type;
    dev_t device;
    ino_t inode;
    bool operator==(const Planted&) const = default;
};

Planted plantedAt(const QString& path) {
    struct stat status {};
    // lstat describes a link itself, not what it points to, so a link swapped for a file is
    // noticed. A missing path gives all zeros, which cannot equal a planted entry because its type
    // is never zero.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {status.st_mode & S_IFMT, status.st_dev, status.st_ino};
}

// Creates an entry of the given kind at path and returns whether that worked; an unknown kind
// gives false. The folder beside must exist, as the link's device node is put there.
bool plant(const QString& kind, const QString& path, const QString& beside) {
    const QByteArray where = QFile::encodeName(path);
    // A device node of the test's own with the numbers of the null device; never one of /dev.
    const QByteArray device = QFile::encodeName(beside + QStringLiteral("/device"));
    if (kind == "fifo") return ::mkfifo(where.constData(), 0600) == 0;
    // Making a device node takes privileges, so an ordinary user gets false here and the test
    // skips that row.
    if (kind == "device") return ::mknod(where.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "link to a device")
        return ::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
               ::symlink(device.constData(), where.constData()) == 0;
    if (kind == "folder") return QDir().mkdir(path);
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path has a fixed size. The path must be shorter than it, so that one of the zeros
        // set by address{} is left to end it.
        if (fd < 0 || std::size_t(where.size()) >= sizeof address.sun_path) return false;
        std::copy(where.begin(), where.end(), address.sun_path);
        // bind creates the entry on disk, and closing the descriptor does not remove it, so a
        // socket nobody listens on stays behind.
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }
    return false;
}

} // namespace

// A settings file that is not a file is never opened nor replaced: a FIFO would block the first read (and
// the window) for good, and a device, or a link to one, would be swapped for a text file. The store works
// in memory instead.
void DefaultsStoreTest::aSettingsPathThatIsNotAFileIsLeftAlone_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"fifo", "device", "link to a device", "socket", "folder"}) QTest::newRow(kind) << kind;
}

void DefaultsStoreTest::aSettingsPathThatIsNotAFileIsLeftAlone() {
    QFETCH(QString, kind);
    // A short-lived store is made just for its path; the folder it may have created is cleared
    // next.
    const QString fileName = QSettingsDefaultsStore().fileName();
    const QString folder = QFileInfo(fileName).path();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    if (!plant(kind, fileName, folder)) QSKIP(qPrintable("cannot make a " + kind + " here: " + strerror(errno)));
    const Planted before = plantedAt(fileName);

    // Made on a thread of its own: were the FIFO opened, the test would stop here for good.
    struct Seen {
        // The thread writes these fields and the test reads them after join, so they need no lock.
        // Checking inside the thread would not do: a failed check returns from the lambda and made
        // would never be set.
        bool emptyAtFirst = false;
        QByteArray settings;
        double split = 0;
        bool removed = false;
    } seen;
    std::promise<void> made;
    std::future<void> madeInTime = made.get_future();
    std::thread maker([&] {
        {
            // The store is destroyed at the end of this inner block, before made is set, so the
            // time limit covers its destructor too.
            QSettingsDefaultsStore store;
            seen.emptyAtFirst = !store.value(QStringLiteral("settings.v1")).isValid();
            store.setValue(QStringLiteral("settings.v1"), notText);
            store.setValue(QStringLiteral("explore.split"), 0.25);
            seen.settings = store.value(QStringLiteral("settings.v1")).toByteArray();
            seen.split = store.value(QStringLiteral("explore.split")).toDouble();
            store.remove(QStringLiteral("explore.split"));
            seen.removed = !store.value(QStringLiteral("explore.split")).isValid();
            store.sync();
        }
        made.set_value();
    });
    const bool inTime = madeInTime.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A late thread is not a reason to return yet, since destroying a std::thread that was not
    // joined ends the process. Closing the write end straight after opening it gives the blocked
    // reader an end of file, so that join can finish.
    if (!inTime) {
        // Let the blocked read go: a writer's open wakes it.
        ::close(::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    maker.join();
    QVERIFY2(inTime, "reading the settings blocked");
    QVERIFY(seen.emptyAtFirst);
    QCOMPARE(seen.settings, notText);
    QCOMPARE(seen.split, 0.25);
    QVERIFY(seen.removed);
    QCOMPARE(plantedAt(fileName), before);
    // Nothing may be left beside the planted entry, such as a temporary or lock file. The link
    // case counts 2, the link and its device node.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             kind == "link to a device" ? 2 : 1);
    QDir(folder).removeRecursively();
}

// A link to a regular file keeps working: the file it names gets the values, and the link stays.
void DefaultsStoreTest::aLinkToASettingsFileIsWrittenThrough() {
    const QString fileName = QSettingsDefaultsStore().fileName();
    const QString folder = QFileInfo(fileName).path();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder + "/real"));
    QFile kept(folder + "/real/kept.conf");
    // Opening for writing and closing creates an empty regular file for the link to name.
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    QVERIFY(QFile::link(folder + "/real/kept.conf", fileName));
    {
        // No sync is asked for: the value has to reach the file by the time the store is gone.
        QSettingsDefaultsStore store;
        store.setValue(QStringLiteral("explore.split"), 0.5);
    }
    QVERIFY(QFileInfo(fileName).isSymLink());
    QSettingsDefaultsStore reopened;
    QCOMPARE(reopened.value(QStringLiteral("explore.split")).toDouble(), 0.5);
    // Reads the target by its own path, so the value must have gone through the link and not into
    // a new file in its place.
    QFile real(folder + "/real/kept.conf");
    QVERIFY(real.open(QIODevice::ReadOnly));
    QVERIFY(real.readAll().contains("explore.split=0.5"));
    QDir(folder).removeRecursively();
}

// The one line the application logs says which file, and why it was left alone; a file that turns into a
// FIFO while the store is open is left alone from then on, its values kept in memory.
void DefaultsStoreTest::theRefusalNamesTheFileAndAFileSwappedLaterIsLeftAlone() {
    const QString fileName = QSettingsDefaultsStore::defaultFileName();
    const QString folder = QFileInfo(fileName).path();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QSettingsDefaultsStore store;
    // A file that does not exist yet is no reason to refuse.
    QVERIFY(!store.refusal().has_value());
    store.setValue(QStringLiteral("explore.layout"), QStringLiteral("split"));
    // This succeeds only if setValue above has already written the file, as sync has not been
    // called.
    QVERIFY(QFile::remove(fileName));
    QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);

    // The first write to meet the FIFO. The layout stored while the file was still regular must
    // remain readable along with the new value.
    store.setValue(QStringLiteral("explore.split"), 0.75);
    QCOMPARE(store.value(QStringLiteral("explore.layout")).toString(), QStringLiteral("split"));
    QCOMPARE(store.value(QStringLiteral("explore.split")).toDouble(), 0.75);
    // Values kept only in memory count as not saved, so sync reports failure although reading them
    // works.
    QVERIFY(!store.sync());
    QCOMPARE(store.refusal(), std::optional<std::string>("Settings are kept in memory for this session: " +
                                                          QFile::encodeName(fileName).toStdString() +
                                                          " is a FIFO, not a regular file"));
    QVERIFY(QFileInfo(fileName).exists() && !QFileInfo(fileName).isFile());
    QDir(folder).removeRecursively();
}

// On a full disk a change cannot be written: the store says so, and the earlier file is left whole.
void DefaultsStoreTest::aFullDiskKeepsTheEarlierSettingsFile() {
    // Declared before disk and so destroyed after it: the small disk uses this folder.
    QTemporaryDir folder;
    SmallDisk disk(folder.path().toStdString());
    if (!disk.mounted()) QSKIP(disk.reason().c_str());
    const QString fileName = folder.filePath(QStringLiteral("Sondrel.conf"));
    {
        QSettingsDefaultsStore store(fileName);
        store.setValue(QStringLiteral("explore.layout"), QStringLiteral("split"));
        QVERIFY(store.sync());
    }
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // These bytes are the reference: after the failed write the file must hold exactly them,
    // neither emptied nor cut short.
    const QByteArray earlier = file.readAll();
    file.close();
    QVERIFY(disk.fill());

    QSettingsDefaultsStore store(fileName);
    // Far more than the earlier file holds, so writing it needs space that the full disk does not
    // have.
    store.setValue(QStringLiteral("settings.v1"), QByteArray(8192, 'x'));
    QVERIFY(!store.sync());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
}

namespace {

// A snapshot that shows replacing, resizing, rewriting or a change of mode. The access time is
// left out, so merely reading the file does not count as a change.
struct Seen {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    mode_t mode = 0;
    // Written out because timespec has no equality operator, which rules out a defaulted one.
    bool operator==(const Seen& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               mode == other.mode;
    }
};

// Unlike plantedAt this follows links, so for a linked settings file the target is what gets
// compared.
Seen seenAt(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_mode};
}

// Sorted by name so that two lists can be compared directly. Hidden and System bring in dot files,
// special files and broken links, which QDir would otherwise leave out.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// With a size, the file is stretched to it without writing the gap, which makes it sparse on file
// systems that allow that. The size must not be below the number of bytes, because QFile may write
// its buffer only on closing, after ftruncate.
bool writeFile(const QString& path, const QByteArray& bytes, off_t size = -1) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    return size < 0 || ::ftruncate(file.handle(), size) == 0;
}

QByteArray randomBytes(qsizetype count) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(86);
    QByteArray bytes(count, '\0');
    for (char& byte : bytes) byte = char(random() & 0xFF);
    return bytes;
}

mode_t modeOf(const QString& path) {
    struct stat status {};
    // The mask keeps the permission bits and drops the file type. A file that cannot be read by
    // stat gives 0, which matches none of the expected modes.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

// Qt reads a settings file whole, and keeps the keys of garbage it reads with a format error and writes them
// back with every change. A file larger than 1 MiB (even a sparse one, or one reached through a link) is
// never read, and one Qt cannot read is let go: the store starts empty in memory and the file stays as it
// was. A file of exactly 1 MiB is still read.
void DefaultsStoreTest::anAbsurdSettingsFileIsLeftAsItWas_data() {
    QTest::addColumn<QString>("kind");
    // Part of the expected refusal; an empty text means that the file must be accepted.
    QTest::addColumn<QString>("why");
    const QString large = QStringLiteral("larger than 1 MiB");
    const QString unreadable = QStringLiteral("not a settings file that can be read");
    QTest::newRow("2 GiB sparse file") << "sparse" << large;
    QTest::newRow("link to a 2 GiB sparse file") << "link to sparse" << large;
    QTest::newRow("1 MiB and one byte") << "1 MiB and one byte" << large;
    QTest::newRow("300 KiB of random bytes") << "random" << unreadable;
    QTest::newRow("a section never closed") << "unclosed" << unreadable;
    QTest::newRow("exactly 1 MiB") << "1 MiB" << QString();
}

void DefaultsStoreTest::anAbsurdSettingsFileIsLeftAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Sondrel"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    const QString fileName = folder + QStringLiteral("/Sondrel.conf");
    // Valid settings that end in an open value, so padding only makes fill longer. In the
    // oversized files the size is then the sole reason to refuse. These are 36 bytes.
    const QByteArray valid = "[General]\nexplore.layout=split\nfill=";
    const qint64 mebibyte = QSettingsDefaultsStore::largestFile;
    bool made = false;
    if (kind == "sparse") made = writeFile(fileName, valid, off_t(2) << 30);
    if (kind == "link to sparse")
        made = writeFile(elsewhere + "/big", valid, off_t(2) << 30) && QFile::link(elsewhere + "/big", fileName);
    // 36 bytes and 1,048,541 times x make 1,048,577, one more than the limit.
    if (kind == "1 MiB and one byte") made = writeFile(fileName, valid + QByteArray(mebibyte + 1 - valid.size(), 'x'));
    // One x fewer than the limit leaves room for the newline: 36 + 1,048,539 + 1 = 1,048,576.
    if (kind == "1 MiB") made = writeFile(fileName, valid + QByteArray(mebibyte - 1 - valid.size(), 'x') + '\n');
    if (kind == "random") made = writeFile(fileName, randomBytes(300 * 1024));
    if (kind == "unclosed") made = writeFile(fileName, "[General\nexplore.layout=split\n");
    if (!made) QSKIP(qPrintable("cannot make the file here: " + QString::fromLocal8Bit(strerror(errno))));
    // Both snapshots are taken before the store exists, so a change made by merely opening it
    // would show as well.
    const Seen before = seenAt(fileName);
    const QStringList entries = entriesOf(folder);

    QSettingsDefaultsStore store(fileName);
    if (why.isEmpty()) {
        QVERIFY(!store.refusal().has_value());
        QCOMPARE(store.value(QStringLiteral("explore.layout")).toString(), QStringLiteral("split"));
        return;
    }
    QVERIFY(store.refusal().has_value());
    QVERIFY2(store.refusal()->find(QFile::encodeName(fileName).toStdString() + " is " + why.toStdString()) !=
                 std::string::npos,
             store.refusal()->c_str());
    // The oversized files do contain this key, so its absence shows that nothing was taken from
    // them.
    QVERIFY(!store.value(QStringLiteral("explore.layout")).isValid());
    store.setValue(QStringLiteral("settings.v1"), notText);
    QCOMPARE(store.value(QStringLiteral("settings.v1")).toByteArray(), notText);
    QVERIFY(!store.sync());
    QCOMPARE(seenAt(fileName), before);
    QCOMPARE(entriesOf(folder), entries);
}

// The settings file holds the diagnostics salt: whoever made it and whatever its mode was, once written it
// is the user's alone, and stays so through later replacements. Through a link, the file it names is.
void DefaultsStoreTest::theSettingsFileIsPrivate_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"new", "existing 0644", "link to a 0644 file"}) QTest::newRow(kind) << kind;
}

void DefaultsStoreTest::theSettingsFileIsPrivate() {
    QFETCH(QString, kind);
    QTemporaryDir root;
    const QString fileName = root.filePath(QStringLiteral("Sondrel/Sondrel.conf"));
    // The file that really receives the values: the settings path itself, or the target of the
    // link.
    QString written = fileName;
    // Under this mask new files normally come out as 0644, so a mode of 0600 has to be the store's
    // own doing. The mask belongs to the whole process and is put back below.
    const mode_t mask = ::umask(022);
    // For "new" even the folder is missing, so the store has to create it.
    if (kind != "new") QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("Sondrel"))));
    if (kind == "existing 0644") QVERIFY(writeFile(fileName, "[General]\nexplore.layout=split\n"));
    if (kind == "link to a 0644 file") {
        written = root.filePath(QStringLiteral("real.conf"));
        QVERIFY(writeFile(written, "[General]\nexplore.layout=split\n"));
        QVERIFY(QFile::link(written, fileName));
    }
    if (kind != "new") QCOMPARE(modeOf(written), mode_t(0644));
    {
        QSettingsDefaultsStore store(fileName);
        store.setValue(QStringLiteral("diagnostics.salt"), QStringLiteral("SALT"));
        QCOMPARE(modeOf(written), mode_t(0600));
        // A second change replaces the file once more; the mode is checked again after it.
        store.setValue(QStringLiteral("explore.split"), 0.5);
    }
    ::umask(mask);
    QCOMPARE(modeOf(written), mode_t(0600));
    QCOMPARE(QFileInfo(fileName).isSymLink(), kind == "link to a 0644 file");
    QSettingsDefaultsStore reopened(fileName);
    QCOMPARE(reopened.value(QStringLiteral("diagnostics.salt")).toString(), QStringLiteral("SALT"));
}

// After Qt renamed the new file over the old one, the folder that holds it is synced, so that the rename
// itself survives a crash; through a link, that is the folder of the file the link names.
void DefaultsStoreTest::theFolderIsSyncedAfterEachReplacement() {
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Sondrel"));
    const QString real = root.filePath(QStringLiteral("real"));
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(real));
    QVERIFY(writeFile(real + "/kept.conf", {}));
    QVERIFY(QFile::link(real + "/kept.conf", folder + "/Linked.conf"));
    // Each entry gives the path to open, the folder whose sync is expected and the file that gets
    // the values. For the link the last two lie in real, not beside the link.
    for (const auto& [name, syncedFolder, writtenFile] :
         {std::tuple{folder + "/Sondrel.conf", folder, folder + "/Sondrel.conf"},
          std::tuple{folder + "/Linked.conf", real, real + "/kept.conf"}}) {
        // Declared before the store, so that it outlives the callback that refers to it.
        QStringList synced;
        // Takes the place of the store's own sync call. It notes which folder the descriptor
        // stands for and whether the new contents were already in place, then does the real fsync
        // and hands its result back.
        QSettingsDefaultsStore store(name, [&, writtenFile = writtenFile](int fd) {
            char target[4096] = {};
            // The entry under /proc/self/fd is a link to the path behind the descriptor. readlink
            // adds no closing zero, so its returned length decides how much of target is used.
            const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
            QFile file(writtenFile);
            const bool replaced = file.open(QIODevice::ReadOnly) && file.readAll().contains("explore.split=");
            synced << QString::fromLocal8Bit(target, length > 0 ? length : 0) + (replaced ? " after" : " before");
            return ::fsync(fd);
        });
        store.setValue(QStringLiteral("explore.split"), 0.5);
        // Exactly one sync for one change, and it came when the file already held the key.
        QCOMPARE(synced, QStringList{syncedFolder + " after"});
        store.remove(QStringLiteral("explore.split"));
        // Only the number is checked: once the key is removed, the callback no longer finds it and
        // would note "before" even after the rename.
        QCOMPARE(synced.size(), 2);
    }
}

// The memory store must answer like the file store: an invalid QVariant for a key that was never
// set or was removed, and a byte array that comes back as one.
void DefaultsStoreTest::memoryStoreKeepsValuesAndTypes() {
    MemoryDefaultsStore store;
    QVERIFY(!store.value(QStringLiteral("settings.v1")).isValid());
    store.setValue(QStringLiteral("settings.v1"), notText);
    store.setValue(QStringLiteral("text"), QStringLiteral("abc"));
    QCOMPARE(store.value(QStringLiteral("settings.v1")).typeId(), int(QMetaType::QByteArray));
    QCOMPARE(store.value(QStringLiteral("settings.v1")).toByteArray(), notText);
    QCOMPARE(store.value(QStringLiteral("text")).typeId(), int(QMetaType::QString));
    store.remove(QStringLiteral("text"));
    QVERIFY(!store.value(QStringLiteral("text")).isValid());
}
