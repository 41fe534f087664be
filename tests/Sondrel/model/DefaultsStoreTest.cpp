#include "Sondrel/model/DefaultsStoreTest.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <thread>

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
const QByteArray notText("{\"a\":\x01\xff}", 9);
}

void DefaultsStoreTest::settingsStoreLivesInTheTestConfigFolder() {
    QSettingsDefaultsStore store;
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Sondrel/Sondrel.conf");
    QCOMPARE(store.fileName(), expected);
    QVERIFY(store.fileName().contains(QStringLiteral("/.qttest/")));
    QVERIFY(store.fileName().startsWith(QDir::homePath()));
}

void DefaultsStoreTest::settingsStoreRoundTripKeepsTypes() {
    {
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
    QCOMPARE(reopened.value(QStringLiteral("explore.split")).toDouble(), 0.25);
    QVERIFY(!reopened.value(QStringLiteral("gone")).isValid());
    QVERIFY(!reopened.value(QStringLiteral("never.stored")).isValid());
}

void DefaultsStoreTest::settingsStoreReadsAHandEditedValueAsText() {
    QString fileName;
    {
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

struct Planted {
    mode_t type;
    dev_t device;
    ino_t inode;
    bool operator==(const Planted&) const = default;
};

Planted plantedAt(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return {};
    return {status.st_mode & S_IFMT, status.st_dev, status.st_ino};
}

bool plant(const QString& kind, const QString& path, const QString& beside) {
    const QByteArray where = QFile::encodeName(path);
    // A device node of the test's own with the numbers of the null device; never one of /dev.
    const QByteArray device = QFile::encodeName(beside + QStringLiteral("/device"));
    if (kind == "fifo") return ::mkfifo(where.constData(), 0600) == 0;
    if (kind == "device") return ::mknod(where.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "link to a device")
        return ::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
               ::symlink(device.constData(), where.constData()) == 0;
    if (kind == "folder") return QDir().mkdir(path);
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (fd < 0 || std::size_t(where.size()) >= sizeof address.sun_path) return false;
        std::copy(where.begin(), where.end(), address.sun_path);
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
    const QString fileName = QSettingsDefaultsStore().fileName();
    const QString folder = QFileInfo(fileName).path();
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    if (!plant(kind, fileName, folder)) QSKIP(qPrintable("cannot make a " + kind + " here: " + strerror(errno)));
    const Planted before = plantedAt(fileName);

    // Made on a thread of its own: were the FIFO opened, the test would stop here for good.
    struct Seen {
        bool emptyAtFirst = false;
        QByteArray settings;
        double split = 0;
        bool removed = false;
    } seen;
    std::promise<void> made;
    std::future<void> madeInTime = made.get_future();
    std::thread maker([&] {
        {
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
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();
    QVERIFY(QFile::link(folder + "/real/kept.conf", fileName));
    {
        QSettingsDefaultsStore store;
        store.setValue(QStringLiteral("explore.split"), 0.5);
    }
    QVERIFY(QFileInfo(fileName).isSymLink());
    QSettingsDefaultsStore reopened;
    QCOMPARE(reopened.value(QStringLiteral("explore.split")).toDouble(), 0.5);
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
    QVERIFY(!store.refusal().has_value());
    store.setValue(QStringLiteral("explore.layout"), QStringLiteral("split"));
    QVERIFY(QFile::remove(fileName));
    QCOMPARE(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);

    store.setValue(QStringLiteral("explore.split"), 0.75);
    QCOMPARE(store.value(QStringLiteral("explore.layout")).toString(), QStringLiteral("split"));
    QCOMPARE(store.value(QStringLiteral("explore.split")).toDouble(), 0.75);
    QVERIFY(!store.sync());
    QCOMPARE(store.refusal(), std::optional<std::string>("Settings are kept in memory for this session: " +
                                                          QFile::encodeName(fileName).toStdString() +
                                                          " is a FIFO, not a regular file"));
    QVERIFY(QFileInfo(fileName).exists() && !QFileInfo(fileName).isFile());
    QDir(folder).removeRecursively();
}

// On a full disk a change cannot be written: the store says so, and the earlier file is left whole.
void DefaultsStoreTest::aFullDiskKeepsTheEarlierSettingsFile() {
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
    const QByteArray earlier = file.readAll();
    file.close();
    QVERIFY(disk.fill());

    QSettingsDefaultsStore store(fileName);
    store.setValue(QStringLiteral("settings.v1"), QByteArray(8192, 'x'));
    QVERIFY(!store.sync());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
}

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
