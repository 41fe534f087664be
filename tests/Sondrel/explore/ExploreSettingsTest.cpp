/*
 * Checks how ExploreViewModel keeps its split, layout and sort in a defaults store, and how a
 * change of size mode moves the focus and prunes the selection. The reading tests put raw values
 * in the store, then make the model and look at both its state and what the store holds
 * afterwards, because the settings differ: an odd split is clamped but left as stored, while a
 * readable sort is written back. The keys and stored forms are spelled out here, so a change of
 * format that would lose saved settings fails a test.
 */
#include "Sondrel/explore/ExploreSettingsTest.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QtTest>
#include <nlohmann/json.hpp>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;
using Property = ExploreViewModel::Property;

namespace {

std::shared_ptr<const Tarnwick::ScanTree> smallTree() { return makeTree("/r", {folder("a"), file("a/x", 10)}); }

// Owns the store and the executors that the model is given, so a model from make must not outlive
// it; the tests declare the model after the fixture for this reason. Values that the model should
// find go into the store before make is called.
struct Fixture {
    std::unique_ptr<ExploreViewModel> make(std::shared_ptr<const Tarnwick::ScanTree> tree = smallTree()) {
        return std::make_unique<ExploreViewModel>(std::move(tree), &store, nullptr, searching, gui);
    }

    MemoryDefaultsStore store;
    ManualExecutor searching;
    ManualExecutor gui;
};

// Parses the stored bytes so that tests compare content and not member order or spacing. A sort
// must already be stored: for a missing value the bytes are empty and parse throws.
nlohmann::json storedSortJson(const MemoryDefaultsStore& store) {
    const QByteArray data = store.value("explore.sort").toByteArray();
    return nlohmann::json::parse(data.begin(), data.end());
}

const double infinity = std::numeric_limits<double>::infinity();

} // namespace

void ExploreSettingsTest::aStoredSplitIsClampedAndNotWrittenBack() {
    struct Case {
        const char* what;
        QVariant stored;
        double expected;
    };
    // The split is kept within 0.15 to 0.85. Values pass through QVariant's conversion to double
    // first, so "abc" becomes 0 and is raised to 0.15, while "0.4" is read as 0.4. NaN is not
    // ordered against the limits and has to end at the lower one.
    const std::vector<Case> cases{
        {"too large", 0.95, 0.85},
        {"too small", 0.05, 0.15},
        {"inside", 0.3, 0.3},
        {"text", QString("abc"), 0.15},
        {"a number written as text", QString("0.4"), 0.4},
        {"bytes", QByteArray("0.7"), 0.7},
        {"not a number", std::nan(""), 0.15},
        {"infinite", infinity, 0.85},
        {"minus infinity", -infinity, 0.15},
        {"an integer", 1, 0.85},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.store.setValue("explore.split", c.stored);
        const auto model = f.make();
        // qFuzzyCompare is a relative comparison and does not work near zero; the expected values
        // are 0.15 or more.
        QVERIFY2(qFuzzyCompare(model->storedSplit(), c.expected), c.what);
        // The store must still hold the original value. NaN does not equal itself, so that case is
        // let through by the second condition.
        QVERIFY2(f.store.value("explore.split") == c.stored || std::isnan(c.stored.toDouble()), c.what);
    }
}

void ExploreSettingsTest::setSplitClampsAndWritesEveryTime() {
    Fixture f;
    const auto model = f.make();
    QSignalSpy spy(&model->observation, &ObservationRegistrar::changed);
    model->setSplit(0.9);
    QCOMPARE(model->storedSplit(), 0.85);
    QCOMPARE(f.store.value("explore.split").toDouble(), 0.85);
    QCOMPARE(spy.count(), 1);
    // Removing the value shows that setting the same split again still writes it, although
    // observers are not told because the model has not changed.
    f.store.remove("explore.split");
    model->setSplit(0.85);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.store.value("explore.split").toDouble(), 0.85);
    model->setSplit(0.42);
    QCOMPARE(f.store.value("explore.split").toDouble(), 0.42);
    model->setSplit(std::nan(""));
    QCOMPARE(model->storedSplit(), 0.15);

    // setStoredSplit changes only the model: 0.99 is not clamped, and the store keeps the 0.15
    // from the call before.
    model->setStoredSplit(0.99);
    QCOMPARE(model->storedSplit(), 0.99);
    QCOMPARE(f.store.value("explore.split").toDouble(), 0.15);
}

void ExploreSettingsTest::onlyTheThreeLayoutsAreRead() {
    struct Case {
        QVariant stored;
        ExploreLayout expected;
    };
    // The names are matched exactly, including case. Unknown text, empty text and a number all
    // give the split layout.
    const std::vector<Case> cases{
        {QString("map"), ExploreLayout::map},   {QString("list"), ExploreLayout::list},
        {QString("split"), ExploreLayout::split}, {QString("grid"), ExploreLayout::split},
        {QString("Map"), ExploreLayout::split}, {QString(""), ExploreLayout::split},
        {7, ExploreLayout::split},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.store.setValue("explore.layout", c.stored);
        const auto model = f.make();
        QCOMPARE(model->layout(), c.expected);
    }
    // Making a model must leave a readable stored layout as it was.
    Fixture f;
    f.store.setValue("explore.layout", QString("list"));
    f.store.remove("explore.sort");
    const auto model = f.make();
    QCOMPARE(f.store.value("explore.layout").toString(), QString("list"));
}

void ExploreSettingsTest::theSameLayoutIsWrittenAgainSilently() {
    Fixture f;
    const auto model = f.make();
    // Making a model does not write the default layout; the key appears only once a layout is set.
    QVERIFY(!f.store.value("explore.layout").isValid());
    QSignalSpy spy(&model->observation, &ObservationRegistrar::changed);
    // Split is already the layout in force, so nothing is announced, yet the value is written.
    model->setLayout(ExploreLayout::split);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(f.store.value("explore.layout").toString(), QString("split"));
    model->setLayout(ExploreLayout::map);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(f.store.value("explore.layout").toString(), QString("map"));
    // Stored directly, a new layout still reaches the views that show it.
    model->storeLayout(ExploreLayout::list);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(model->layout(), ExploreLayout::list);
    QCOMPARE(f.store.value("explore.layout").toString(), QString("list"));
}

void ExploreSettingsTest::theSortIsWrittenAsJson() {
    Fixture f;
    const auto model = f.make();
    QVERIFY(!f.store.value("explore.sort").isValid());
    model->setSort({SortKey::size, false});
    QCOMPARE(f.store.value("explore.sort").typeId(), int(QMetaType::QByteArray));
    // The key is stored as an object with one member named after the sort key and holding an empty
    // object, not as plain text. The unreadable cases further down include the plain text form.
    QVERIFY(storedSortJson(f.store) == nlohmann::json::parse(R"({"key":{"size":{}},"ascending":false})"));
    model->setSort({SortKey::modified, true});
    QVERIFY(storedSortJson(f.store) == nlohmann::json::parse(R"({"key":{"modified":{}},"ascending":true})"));
}

void ExploreSettingsTest::aStoredSortIsRead() {
    Fixture f;
    // The members are in another order and there is an unknown one; neither prevents reading. The
    // unknown member is gone once the sort has been written back.
    f.store.setValue("explore.sort", QByteArray(R"({"ascending":true,"extra":[1,2],"key":{"name":{}}})"));
    const auto model = f.make();
    QVERIFY((model->sort() == ExploreViewModel::Sort{SortKey::name, true}));
    // Read through the setter, which writes it back in its own form.
    QVERIFY(storedSortJson(f.store) == nlohmann::json::parse(R"({"key":{"name":{}},"ascending":true})"));
}

void ExploreSettingsTest::unreadableSortDataGivesLargestFirstAndStays() {
    // Many entries would give name ascending if they were read leniently, so the fallback of size
    // descending shows that they were refused. The padded entry is valid JSON and fails only for
    // its length of just over 5000 bytes; the QString entry has valid text but is not a byte
    // array. The last entry passes its length because the bytes contain a zero.
    const std::vector<QVariant> stored{
        QByteArray("not json"),
        QByteArray(R"({"key":"size","ascending":false})"),
        QByteArray(R"({"key":{"size":{}},"ascending":"no"})"),
        QByteArray(R"({"key":{"size":{}}})"),
        QByteArray(R"({"key":{"bogus":{}},"ascending":true})"),
        QByteArray(R"({"key":{"name":{},"size":{}},"ascending":true})"),
        QByteArray(R"([1,2])"),
        QByteArray(R"({"key":{"name":{}},"ascending":true,"padding":")") + QByteArray(5000, 'x') + "\"}",
        QString(R"({"key":{"name":{}},"ascending":true})"),
        QByteArray("\xFF\x00\x01", 3),
    };
    for (const QVariant& value : stored) {
        Fixture f;
        f.store.setValue("explore.sort", value);
        const auto model = f.make();
        QVERIFY((model->sort() == ExploreViewModel::Sort{SortKey::size, false}));
        // Unlike a readable sort, refused data is not overwritten by the fallback.
        QCOMPARE(f.store.value("explore.sort"), value);
    }
}

void ExploreSettingsTest::withoutAStoreNothingIsRemembered() {
    ManualExecutor searching, gui;
    // A null store is allowed: the settings then live only as long as the model.
    ExploreViewModel model(smallTree(), nullptr, nullptr, searching, gui);
    model.setLayout(ExploreLayout::map);
    model.setSplit(0.2);
    model.setSort({SortKey::name, true});
    QCOMPARE(model.layout(), ExploreLayout::map);
    QCOMPARE(model.storedSplit(), 0.2);
    QVERIFY((model.sort() == ExploreViewModel::Sort{SortKey::name, true}));
}

void ExploreSettingsTest::aSizeModeWithoutBytesMovesTheFocusUp() {
    Fixture f;
    // In cloud mode top/mixed/here counts 0 bytes, since it holds only a local file, while its
    // parent top/mixed counts the 10 of there.
    const auto model = f.make(makeTree("/r", {folder("top"), file("local", 5), folder("top/mixed"),
                                              folder("top/mixed/here"), cloudFile("top/mixed/there", 10),
                                              file("top/mixed/here/a", 7)}));
    const auto& tree = *model->tree();
    model->focusNode(node(tree, "top/mixed/here"));
    QCOMPARE(model->historyIndex(), 1);
    model->setSizeMode(SizeMode::cloud);
    QCOMPARE(model->focusPath(), std::string("/r/top/mixed"));
    // The forced move is not navigation: the index stays at 1 and the entry there still names the
    // folder that was left.
    QCOMPARE(model->historyIndex(), 1);
    QCOMPARE(model->history().back(), std::string("/r/top/mixed/here"));

    // A focus path that is not in the tree cannot be measured and stays. Going through allocated
    // first makes the second switch to cloud a real change.
    model->setFocusPath("/r/nowhere");
    model->setSizeMode(SizeMode::allocated);
    model->setSizeMode(SizeMode::cloud);
    QCOMPARE(model->focusPath(), std::string("/r/nowhere"));
}

void ExploreSettingsTest::aSizeModeChangeDropsSelectionsThatDoNotCount() {
    Fixture f;
    const auto model = f.make(makeTree("/r", {file("local", 5), cloudFile("remote", 10), cloudFile("remote2", 10)}));
    // The main selection has no cloud bytes and is dropped. The other selected path goes with it,
    // even though remote does count in cloud mode.
    model->setSelectionPath("/r/local");
    model->setAlsoSelectedPaths({"/r/remote"});
    model->setSizeMode(SizeMode::cloud);
    QVERIFY(!model->selectionPath());
    QVERIFY(model->alsoSelectedPaths().empty());

    model->setSelectionPath("/r/remote");
    // In logical mode both files count, so only the path missing from the tree is removed. Going
    // back to cloud then removes local as well, and the main selection survives both changes.
    model->setAlsoSelectedPaths({"/r/local", "/r/remote2", "/r/gone"});
    model->setSizeMode(SizeMode::logical);
    QCOMPARE(model->alsoSelectedPaths(), (std::vector<std::string>{"/r/local", "/r/remote2"}));
    model->setSizeMode(SizeMode::cloud);
    QCOMPARE(model->selectionPath(), std::optional<std::string>("/r/remote"));
    QCOMPARE(model->alsoSelectedPaths(), std::vector<std::string>{"/r/remote2"});

    // A main selection that is not in the tree is kept, unlike a missing path among the others.
    model->setSelectionPath("/r/gone");
    model->setAlsoSelectedPaths({"/r/remote2"});
    model->setSizeMode(SizeMode::logical);
    QCOMPARE(model->selectionPath(), std::optional<std::string>("/r/gone"));

    // With no main selection the others are cleared, although remote2 has cloud bytes.
    model->setSelectionPath(std::nullopt);
    model->setAlsoSelectedPaths({"/r/remote2"});
    model->setSizeMode(SizeMode::cloud);
    QVERIFY(model->alsoSelectedPaths().empty());
}
