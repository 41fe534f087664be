/*
 * Checks how settings are written as one JSON value under a single storage key and read back. Most
 * tests go through an in-memory store, while two use the QSettings one to cover real files.
 * Together they fix the loading rule: a missing or null key keeps its default, an unknown key is
 * ignored, and a value of the wrong type makes the whole load fall back to the defaults. They also
 * cover path trimming, text that is not UTF-8 and very large input.
 */
#include "Sondrel/model/AppSettingsTest.h"

#include <string>
#include <vector>

#include <QtTest>
#include <nlohmann/json.hpp>

#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"

using namespace Sondrel;
using Tarnwick::SearchArea;

namespace {

// The length is passed along, so the bytes do not end at a null character.
QByteArray bytes(const std::string& text) { return QByteArray(text.data(), qsizetype(text.size())); }

// Puts the value in a fresh store first, so loading sees the stored type as well as the content.
AppSettings loadFrom(const QVariant& stored) {
    MemoryDefaultsStore store;
    store.setValue(AppSettings::storageKey, stored);
    return AppSettings::load(&store);
}

// Takes a plain function pointer, so the lambdas passed here cannot capture anything.
AppSettings withChange(void (*change)(AppSettings&)) {
    AppSettings settings;
    change(settings);
    return settings;
}

nlohmann::json savedJson(const AppSettings& settings) {
    MemoryDefaultsStore store;
    settings.save(store);
    const QVariant saved = store.value(AppSettings::storageKey);
    // Settings must be stored as bytes; for another type this gives JSON null instead of
    // converting and parsing it.
    if (saved.typeId() != QMetaType::QByteArray) return nullptr;
    const QByteArray data = saved.toByteArray();
    return nlohmann::json::parse(data.cbegin(), data.cend());
}

} // namespace

void AppSettingsTest::withoutStoreOrValueLoadsTheDefaults() {
    QCOMPARE(AppSettings::load(nullptr), AppSettings{});
    MemoryDefaultsStore empty;
    QCOMPARE(AppSettings::load(&empty), AppSettings{});
}

void AppSettingsTest::savingTheDefaultsWritesAllNineKeys() {
    MemoryDefaultsStore store;
    AppSettings{}.save(store);
    const QByteArray data = store.value(AppSettings::storageKey).toByteArray();
    // Compares the exact bytes, so key order and the lack of spaces are part of the format. The
    // nine keys are the top-level ones; those inside "insights" are not counted.
    QCOMPARE(data,
             QByteArray(R"({"useBinaryUnits":false,"openLastScanAtLaunch":false,"exclusions":[],)"
                        R"("insights":{"bigFileMinBytes":500000000,"notOpenedDays":365,"installerMinAgeDays":30,)"
                        R"("duplicateMinBytes":1000000,"forgottenInclude":0,"emptyFoldersInclude":0,"largestInclude":0},)"
                        R"("includePhotos":false,"checkForUpdates":false,"onboardingCompleted":false,)"
                        R"("duplicatesInclude":0,"allowMoveToBin":false})"));
}

void AppSettingsTest::storedValuesLoadKeyByKey() {
    const AppSettings defaults;
    struct Case {
        const char* stored;
        AppSettings expected;
    };
    // The field openLastScan is stored as "openLastScanAtLaunch", and key names are
    // case-sensitive. One bad type discards the good keys too: "yes" for onboardingCompleted also
    // loses useBinaryUnits. For duplicatesInclude, 3 combines the two areas, while a fraction or a
    // number beyond the signed 64-bit range is refused. One element that is not text spoils the
    // whole exclusions list.
    const std::vector<Case> cases{
        {R"({"useBinaryUnits":true})", withChange([](AppSettings& s) { s.useBinaryUnits = true; })},
        {R"({"openLastScan":true})", defaults},
        {R"({"openLastScanAtLaunch":true})", withChange([](AppSettings& s) { s.openLastScan = true; })},
        {R"({"OpenLastScanAtLaunch":true,"useBinaryUnits":null})", defaults},
        {R"({"onboardingCompleted":"yes","useBinaryUnits":true})", defaults},
        {R"({"includePhotos":null,"checkForUpdates":true})", withChange([](AppSettings& s) { s.checkForUpdates = true; })},
        {R"({"allowMoveToBin":1})", defaults},
        {R"({"duplicatesInclude":3})", withChange([](AppSettings& s) { s.duplicatesInclude = {SearchArea::clutter, SearchArea::library}; })},
        {R"({"duplicatesInclude":"3"})", defaults},
        {R"({"duplicatesInclude":1.5})", defaults},
        {R"({"duplicatesInclude":18446744073709551615})", defaults},
        {R"({"exclusions":["/b","/a"]})", withChange([](AppSettings& s) { s.exclusions = {"/b", "/a"}; })},
        {R"({"exclusions":null})", defaults},
        {R"({"exclusions":"/a"})", defaults},
        {R"({"exclusions":["/a",1]})", defaults},
        {R"({"exclusions":["/a",null]})", defaults},
        {R"({"insights":{"notOpenedDays":30}})", withChange([](AppSettings& s) { s.insights.notOpenedDays = 30; })},
        {R"({"insights":null})", defaults},
        {R"({"insights":{"notOpenedDays":"30"}})", defaults},
        {R"({"insights":[]})", defaults},
        {R"({"unknown":{"deep":[1,2]},"allowMoveToBin":true})", withChange([](AppSettings& s) { s.allowMoveToBin = true; })},
        {R"({"useBinaryUnits":tru)", defaults},
        {R"([{"useBinaryUnits":true}])", defaults},
        {R"("{\"useBinaryUnits\":true}")", defaults},
        {"null", defaults},
        {"", defaults},
        {"{} trailing", defaults},
    };
    for (const Case& test : cases) {
        const AppSettings loaded = loadFrom(QByteArray(test.stored));
        QVERIFY2(loaded == test.expected, test.stored);
    }
}

void AppSettingsTest::aValueThatIsNotDataGivesTheDefaults() {
    const char* json = R"({"useBinaryUnits":true,"onboardingCompleted":true})";
    QCOMPARE(loadFrom(QString::fromUtf8(json)), AppSettings{});
    QCOMPARE(loadFrom(42), AppSettings{});
    QVERIFY(loadFrom(QByteArray(json)).onboardingCompleted);

    // As a hand-edited settings file gives it: text, not data.
    QString fileName;
    {
        // This store only tells where the file is; its scope ends before the file is rewritten by
        // hand.
        QSettingsDefaultsStore store;
        fileName = store.fileName();
    }
    // The folder may not exist yet, and QFile::open does not create it.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // QSettings reads a plain quoted value as a string; byte arrays carry a marker of their own in
    // the file.
    file.write("[General]\nsettings.v1=\"{\\\"useBinaryUnits\\\":true}\"\n");
    file.close();
    QSettingsDefaultsStore store;
    QCOMPARE(AppSettings::load(&store), AppSettings{});
}

void AppSettingsTest::anUnreadableValueStaysUntilTheNextSave() {
    MemoryDefaultsStore store;
    const QByteArray unreadable(R"({"useBinaryUnits":"yes"})");
    store.setValue(AppSettings::storageKey, unreadable);
    AppSettings loaded = AppSettings::load(&store);
    QCOMPARE(loaded, AppSettings{});
    // Loading falls back to the defaults but leaves the stored bytes alone; only save replaces
    // them.
    QCOMPARE(store.value(AppSettings::storageKey).toByteArray(), unreadable);
    loaded.includePhotos = true;
    loaded.save(store);
    QCOMPARE(AppSettings::load(&store), loaded);
}

void AppSettingsTest::everyFieldRoundTrips() {
    AppSettings settings;
    settings.useBinaryUnits = true;
    settings.openLastScan = true;
    // The order is deliberately unsorted and one name is not ASCII, so sorting or a wrong encoding
    // would show.
    settings.exclusions = {"/home/ann/Films", "/srv/b", "/srv/a", "/home/ann/Vidéos"};
    settings.insights.bigFileMinBytes = 1;
    settings.insights.notOpenedDays = 7;
    settings.insights.largestInclude = SearchArea::library;
    settings.includePhotos = true;
    settings.checkForUpdates = true;
    settings.onboardingCompleted = true;
    settings.duplicatesInclude = SearchArea::clutter;
    settings.allowMoveToBin = true;

    QSettingsDefaultsStore store;
    settings.save(store);
    // Writes the values out before a second store reads them back.
    QVERIFY(store.sync());
    QSettingsDefaultsStore reopened;
    QCOMPARE(AppSettings::load(&reopened), settings);

    std::vector<std::string> keys;
    // The ordered type keeps the keys as written; plain nlohmann::json would sort them and hide a
    // changed order.
    const nlohmann::ordered_json written = nlohmann::ordered_json::parse(settings.toData().toStdString());
    for (const auto& item : written.items()) keys.push_back(item.key());
    QCOMPARE(keys, (std::vector<std::string>{"useBinaryUnits", "openLastScanAtLaunch", "exclusions", "insights",
                                             "includePhotos", "checkForUpdates", "onboardingCompleted",
                                             "duplicatesInclude", "allowMoveToBin"}));
}

void AppSettingsTest::extraAreaBitsAreKeptAndWrittenBack() {
    // 13 is 8 + 4 + 1, so it has bits outside the 3 that clutter and library make together. They
    // must survive both loading and saving.
    const AppSettings loaded = loadFrom(QByteArray(R"({"duplicatesInclude":13})"));
    QCOMPARE(loaded.duplicatesInclude.rawValue, int64_t(13));
    QCOMPARE(savedJson(loaded)["duplicatesInclude"].get<int64_t>(), int64_t(13));
}

void AppSettingsTest::exclusionOrderIsPartOfEquality() {
    AppSettings first;
    first.exclusions = {"/a", "/b"};
    AppSettings second;
    second.exclusions = {"/b", "/a"};
    QVERIFY(first != second);
    // The saved array keeps the order too: it is not sorted on the way out.
    QCOMPARE(savedJson(second)["exclusions"], nlohmann::json({"/b", "/a"}));
}

void AppSettingsTest::addExclusionTrimsAndSkipsDuplicates() {
    struct Case {
        std::vector<std::string> added;
        std::vector<std::string> expected;
    };
    // Trailing slashes go, but a path of slashes alone becomes "/", and an empty path adds
    // nothing. Duplicates are found after trimming: "/b/" becomes "/b", which is already there.
    // The first entry keeps its place, and "/a" and "/A" stay different.
    const std::vector<Case> cases{
        {{"/srv/data/"}, {"/srv/data"}},
        {{"/srv/data///"}, {"/srv/data"}},
        {{"/"}, {"/"}},
        {{"//"}, {"/"}},
        {{""}, {}},
        {{"relative/"}, {"relative"}},
        {{"/b", "/a", "/b/", "/a"}, {"/b", "/a"}},
        {{"/a", "/A"}, {"/a", "/A"}},
    };
    for (const Case& test : cases) {
        AppSettings settings;
        for (const std::string& path : test.added) settings.addExclusion(path);
        QVERIFY2(settings.exclusions == test.expected, test.added.front().c_str());
    }
}

void AppSettingsTest::aPathThatIsNotUtf8DoesNotStopSaving() {
    AppSettings settings;
    // The length 9 is the eight characters of "/srv/bad" plus the byte 0xff.
    settings.exclusions = {"/srv/ok", std::string("/srv/bad\xff", 9)};
    settings.onboardingCompleted = true;
    MemoryDefaultsStore store;
    settings.save(store);
    const AppSettings loaded = AppSettings::load(&store);
    QVERIFY(loaded.onboardingCompleted);
    // The bad byte comes back as the replacement character U+FFFD, three bytes long, so this path
    // is not restored byte for byte; the rest of the settings is.
    QCOMPARE(loaded.exclusions, (std::vector<std::string>{"/srv/ok", "/srv/bad\xef\xbf\xbd"}));
}

void AppSettingsTest::hugeAndDeepValuesLoadWithoutHarm() {
    AppSettings huge;
    // Appends directly instead of through addExclusion, so no trimming or duplicate check takes
    // place.
    for (int index = 0; index < 100'000; ++index) huge.exclusions.push_back("/srv/folder-" + std::to_string(index));
    QCOMPARE(loadFrom(huge.toData()), huge);

    const int depth = 200'000;
    std::string deep = R"({"useBinaryUnits":true,"unknown":)";
    // Nests 200000 arrays under an unknown key. The parser must get through them without
    // exhausting the stack and still deliver the key before them.
    deep.append(depth, '[');
    deep.append(depth, ']');
    deep += "}";
    QVERIFY(loadFrom(bytes(deep)).useBinaryUnits);
    // Drops the closing brace. Although useBinaryUnits was read before the error, nothing from the
    // broken value may be kept.
    deep.pop_back(); // unbalanced: not JSON
    QCOMPARE(loadFrom(bytes(deep)), AppSettings{});
}
