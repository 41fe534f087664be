/*
 * Checks how a name and a folder flag become a file kind. Folders try a fixed table first, while
 * files go by fixed extensions, the listed categories and the type database, whose answers are
 * kept per extension. Most tests build a classifier over a small list and a fake database, then
 * read the database's question count to see whether an answer was worked out again. The last test
 * uses the shared classifier instead.
 */
#include <gtest/gtest.h>

#include "FakeTypeDatabase.h"
#include "Tarnwick/classify/FileKindClassifier.h"

using namespace Tarnwick;
using Tarnwick::testing::FakeTypeDatabase;

namespace {

// Keeps its own pointer to the database the classifier uses, so a test can read the question count
// or declare more types after the classifier is built.
struct Fixture {
    std::shared_ptr<FakeTypeDatabase> database = std::make_shared<FakeTypeDatabase>();
    std::unique_ptr<FileKindClassifier> classifier;

    Fixture() {
        // mp4 is both listed and declared, while m4r and svg are only declared, so those two can
        // be answered only through the database.
        database->declare("mp4", "video/mp4", {TypeConformance::movie})
            .declare("m4r", "audio/x-ringtone", {TypeConformance::audio})
            .declare("svg", "image/svg+xml", {TypeConformance::image});
        auto types = FileTypeMap::fromData(
            R"({"videoAudio": ["mp3", "mp4", "mkvx"], "photosImages": ["jpg"], "documents": ["pdf", "pages"],
                "installersArchives": ["zip", "dmg", "deb"]})",
            database);
        classifier = std::make_unique<FileKindClassifier>(std::move(*types));
    }
};

} // namespace

TEST(FileKind, RawValuesAreTheCaseNames) {
    const char* names[] = {"videos", "photosImages", "audio", "documents", "installersArchives", "diskImagesVMs", "apps"};
    // An assertion that stops the test, because the loop below indexes names by position and must
    // not run past its seven entries. The names also have to stay in the order of allFileKinds.
    ASSERT_EQ(allFileKinds.size(), 7u);
    for (size_t index = 0; index < allFileKinds.size(); ++index) {
        EXPECT_EQ(rawValue(allFileKinds[index]), names[index]);
        EXPECT_EQ(fileKindFromRaw(names[index]), allFileKinds[index]);
    }
    EXPECT_EQ(fileKindFromRaw("Videos"), std::nullopt);
    EXPECT_EQ(fileKindFromRaw(""), std::nullopt);
    // The hash is that of the raw value, not of the enum's number.
    EXPECT_EQ(std::hash<FileKind>{}(FileKind::apps), std::hash<std::string_view>{}("apps"));
}

TEST(FileKindClassifier, KindsOfNames) {
    Fixture fixture;
    // The vmwarevm, VMDK and qcow2 names are neither listed nor declared in the fixture, so their
    // kinds come from the classifier's own tables. The listed videoAudio category has to be split
    // in two: mp3 becomes audio, while mkvx, which nothing marks as audio, becomes videos.
    const struct {
        const char* name;
        bool isDirectory;
        std::optional<FileKind> expected;
    } cases[] = {
        {"Photos Library.photoslibrary", true, FileKind::photosImages},
        {"Photos Library.photoslibrary", false, std::nullopt}, // files never use the folder table
        {"Calculator.app", true, FileKind::apps},
        {"Calculator.APP", true, FileKind::apps},
        {"Calculator.app", false, std::nullopt},
        {"Movie.fcpbundle", true, FileKind::videos},
        {"Song.band", true, FileKind::audio},
        {"Windows.vmwarevm", true, FileKind::diskImagesVMs},
        {"disk.VMDK", false, FileKind::diskImagesVMs},
        {"vm.qcow2", false, FileKind::diskImagesVMs},
        {"Report.pages", true, FileKind::documents}, // a folder not in the table goes by its extension
        {"song.MP3", false, FileKind::audio},        // the audio list
        {"film.mp4", false, FileKind::videos},       // declared, not audio
        {"clip.mkvx", false, FileKind::videos},      // listed, unknown to the system
        {"ring.m4r", false, FileKind::audio},        // the system's audio type
        {"logo.svg", false, FileKind::photosImages},
        {"photo.JPG", false, FileKind::photosImages},
        {"paper.pdf", false, FileKind::documents},
        {"src.zip", false, FileKind::installersArchives},
        {"Install.dmg", false, FileKind::installersArchives}, // listed archives are not disk images
        {"tool.deb", false, FileKind::installersArchives},
        {"data.unknown", false, std::nullopt},
        {".hidden", false, std::nullopt},
        {"README", false, std::nullopt},
        {"notes.", false, std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(fixture.classifier->kind(entry.name, entry.isDirectory), entry.expected)
            << entry.name << (entry.isDirectory ? " (folder)" : "");
}

TEST(FileKindClassifier, EachExtensionIsWorkedOutOnce) {
    Fixture fixture;
    EXPECT_EQ(fixture.classifier->kind("a.m4r", false), FileKind::audio);
    const int afterFirst = fixture.database->questions;
    // Only more than zero is required, since working out one extension may take more than one
    // question. What matters is that the count then stands still.
    EXPECT_GT(afterFirst, 0);
    // Another base name and another case, so only the lowercased extension can link this to the
    // first answer.
    EXPECT_EQ(fixture.classifier->kind("b.M4R", false), FileKind::audio);
    EXPECT_EQ(fixture.database->questions, afterFirst);

    // Having no kind is an answer as well, and must be remembered or the second lookup would ask
    // again.
    EXPECT_EQ(fixture.classifier->kind("a.nothing", false), std::nullopt);
    const int afterNone = fixture.database->questions;
    EXPECT_EQ(fixture.classifier->kind("b.nothing", false), std::nullopt);
    EXPECT_EQ(fixture.database->questions, afterNone);

    // The fixed tables are answered without the database.
    fixture.classifier->kind("c.vdi", false);
    fixture.classifier->kind("d.app", true);
    EXPECT_EQ(fixture.database->questions, afterNone);
}

TEST(FileKindClassifier, ComposedAndDecomposedExtensionsShareAnAnswer) {
    Fixture fixture;
    // Only the composed spelling is declared. A decomposed one looked up by its own bytes would
    // find no type and raise the question count.
    fixture.database->declare("\u00e9cran", "video/x-ecran", {TypeConformance::movie});
    EXPECT_EQ(fixture.classifier->kind("a.\u00e9cran", false), FileKind::videos);
    const int afterFirst = fixture.database->questions;
    EXPECT_EQ(fixture.classifier->kind("b.e\u0301cran", false), FileKind::videos);
    // Needs both steps, lowercasing and composing, to reach the same answer.
    EXPECT_EQ(fixture.classifier->kind("c.E\u0301CRAN", false), FileKind::videos);
    EXPECT_EQ(fixture.database->questions, afterFirst);
}

TEST(FileKindClassifier, SharedClassifierReadsTheShippedDataFile) {
    const auto shared = FileKindClassifier::shared();
    ASSERT_NE(shared, nullptr);
    // Both calls must give the same object, so its remembered answers are shared too.
    EXPECT_EQ(shared, FileKindClassifier::shared());
    EXPECT_EQ(shared->kind("Tool-x86_64.AppImage", false), FileKind::installersArchives);
    EXPECT_EQ(shared->kind("track.opus", false), FileKind::audio);
    EXPECT_EQ(shared->kind("clip.webm", false), FileKind::videos);
}
