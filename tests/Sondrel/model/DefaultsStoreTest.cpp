#include "Sondrel/model/DefaultsStoreTest.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include "Sondrel/model/MemoryDefaultsStore.h"
#include "Sondrel/model/QSettingsDefaultsStore.h"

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
