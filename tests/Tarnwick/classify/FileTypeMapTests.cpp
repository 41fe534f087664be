/*
 * Checks the path from a file name to a category: take the text after the last dot, try the listed
 * extensions, then ask the type database and remember what it said, including "none". A fake
 * database records its questions, so many tests check both the answer and how it was reached.
 * Other tests cover data that must be refused, each with its kind of error, and the data file that
 * ships with the program. Cached answers outlive a single lookup, so a test that needs a fresh
 * answer needs a new map.
 */
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FakeTypeDatabase.h"
#include "Tarnwick/classify/FileTypeMap.h"

using namespace Tarnwick;
using Tarnwick::testing::FakeTypeDatabase;
namespace fs = std::filesystem;

namespace {

// The kinds are picked for what they lead to: heic is both image and content, and image has to
// win, while so has a type but no kinds and so ends with no category.
std::shared_ptr<FakeTypeDatabase> fakeDatabase() {
    auto database = std::make_shared<FakeTypeDatabase>();
    database->declare("heic", "image/heif", {TypeConformance::image, TypeConformance::content})
        .declare("vhdx", "application/x-vhdx-disk", {TypeConformance::diskImage})
        .declare("gz", "application/gzip", {TypeConformance::archive})
        .declare("so", "application/x-sharedlib");
    return database;
}

// For data that is meant to load; tests of refused data call fromData themselves to read the
// error. The move hands the map out of its result without copying it.
FileTypeMap makeMap(std::string_view data, std::shared_ptr<const TypeDatabase> database) {
    auto map = FileTypeMap::fromData(data, std::move(database));
    EXPECT_TRUE(map.has_value());
    return std::move(*map);
}

// PNG is in capitals to show that listed entries are folded too, not just the names looked up.
const char* listed = R"({"photosImages": ["jpg", "PNG"], "videoAudio": ["mov"], "documents": ["pdf", "tar.gz", ".txt"]})";

} // namespace

TEST(FileTypeMap, LooksUpExactCaseThenLowercasedWithoutAskingTheSystem) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap(listed, database);
    const struct {
        const char* name;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {"photo.jpg", ItemCategory::photosImages},
        {"photo.JPG", ItemCategory::photosImages},
        {"Photo.Jpg", ItemCategory::photosImages},
        {"shot.png", ItemCategory::photosImages}, // listed as PNG
        {"film.final.MOV", ItemCategory::videoAudio},
        {"report.pdf", ItemCategory::documents},
    };
    for (const auto& entry : cases) EXPECT_EQ(map.category(entry.name), entry.expected) << entry.name;
    // A listed extension is settled before the database comes in, whatever the case of the name.
    EXPECT_EQ(database->questions, 0);
}

TEST(FileTypeMap, NamesWithoutAUsableExtensionAskNobody) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap(listed, database);
    // A leading dot starts a hidden name and not an extension, and a final dot leaves nothing to
    // look up.
    for (const char* name : {".profile", ".DS_Store", "README", "notes.", "", "."})
        EXPECT_EQ(map.category(name), std::nullopt) << name;
    EXPECT_EQ(database->questions, 0);
}

TEST(FileTypeMap, OnlyTheTextAfterTheLastDotCounts) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap(listed, database);
    // The list has tar.gz under documents, but only gz is looked up. It is not listed, so the
    // database's archive type decides.
    EXPECT_EQ(map.category("archive.tar.gz"), ItemCategory::installersArchives);
    EXPECT_EQ(database->asked(), std::vector<std::string>{"gz"});
    // Listed entries holding a dot are accepted but can never match.
    EXPECT_EQ(map.category("notes.txt"), std::nullopt);
}

TEST(FileTypeMap, LongAndNonAsciiExtensions) {
    auto database = fakeDatabase();
    const FileTypeMap map =
        makeMap(R"({"documents": ["\u00c9PS", "averyveryverylongextension", "exactlysixteench"]})", database);
    const struct {
        const char* name;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {"a.\u00e9ps", ItemCategory::documents}, {"a.\u00c9PS", ItemCategory::documents}, {"a.\u00c9ps", ItemCategory::documents},
        {"a.averyveryverylongextension", ItemCategory::documents}, {"a.AVeryVeryVeryLongExtension", ItemCategory::documents},
        {"a.exactlysixteench", ItemCategory::documents}, {"a.EXACTLYSIXTEENCH", ItemCategory::documents},
        {"a.eps", std::nullopt},
    };
    for (const auto& entry : cases) EXPECT_EQ(map.category(entry.name), entry.expected) << entry.name;
    // The accent counts: eps does not match the listed entry with the accented capital, so it is
    // the one extension here that reaches the database.
    EXPECT_EQ(database->asked(), std::vector<std::string>{"eps"});
}

TEST(FileTypeMap, ComposedAndDecomposedExtensionsAreOne) {
    auto database = fakeDatabase();
    // Listed composed (U+00E9) and decomposed (e + U+0301).
    const FileTypeMap map = makeMap(R"({"documents": ["caf\u00e9", "NAI\u0308VEDOCUMENTEXTENSION"]})", database);
    // One entry is short and the other is longer than 16 bytes, so composing has to work for
    // packed and unpacked extensions alike.
    const struct {
        const char* name;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {"menu.caf\u00e9", ItemCategory::documents},
        {"menu.cafe\u0301", ItemCategory::documents},
        {"menu.CAFE\u0301", ItemCategory::documents},
        {"menu.CAF\u00c9", ItemCategory::documents},
        {"a.na\u00efvedocumentextension", ItemCategory::documents},
        {"a.NAI\u0308VEDOCUMENTEXTENSION", ItemCategory::documents},
    };
    for (const auto& entry : cases) EXPECT_EQ(map.category(entry.name), entry.expected) << entry.name;
    EXPECT_EQ(database->questions, 0);

    // One cache entry, and one question, for both spellings of an unlisted extension.
    EXPECT_EQ(map.category("x.\u00e9t\u00e9"), std::nullopt);
    EXPECT_EQ(map.category("x.e\u0301te\u0301"), std::nullopt);
    EXPECT_EQ(map.category("x.E\u0301TE\u0301"), std::nullopt);
    // A decomposed spelling looked up by its own bytes would have added a second question here.
    EXPECT_EQ(database->asked(), std::vector<std::string>{"\u00e9t\u00e9"});
}

TEST(FileTypeMap, SystemAnswersAreCachedNoneIncluded) {
    auto database = fakeDatabase();
    // With nothing listed, each new extension goes to the database.
    const FileTypeMap map = makeMap("{}", database);
    EXPECT_EQ(map.category("IMG_1.HEIC"), ItemCategory::photosImages);
    EXPECT_EQ(map.category("IMG_2.heic"), ItemCategory::photosImages);
    EXPECT_EQ(map.category("data.unknownext"), std::nullopt);
    EXPECT_EQ(map.category("more.unknownext"), std::nullopt);
    EXPECT_EQ(map.category("lib.so"), std::nullopt); // declared, but no kind of content
    EXPECT_EQ(map.category("other.so"), std::nullopt);
    // Six lookups leave three questions. HEIC came first in capitals but was asked in lower case.
    EXPECT_EQ(database->asked(), (std::vector<std::string>{"heic", "unknownext", "so"}));
}

// Answers are remembered by the extension's exact bytes; asking again, in any order, never
// changes one, and an extension is still asked of the system once whatever its spelling.
TEST(FileTypeMap, AnswersAreTheSameWhenAskedAgain) {
    // The explicit lengths keep the NUL bytes, which would otherwise end the strings early.
    const std::string withNul("a.j\0g", 5);
    const std::string endingInNul("a.jpg\0", 6); // not the same extension as "jpg"
    // ".eightch" and "eightch." are exactly eight bytes with the dot at one end or the other.
    // "x.9-bytes-ex" has a ten-byte extension, so its dot lies outside the last eight bytes and
    // has to be searched for further back.
    const struct {
        std::string name;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {"a.jpg", ItemCategory::photosImages},  {"a.JPG", ItemCategory::photosImages},
        {"a.heic", ItemCategory::photosImages}, {"a.HEIC", ItemCategory::photosImages},
        {"a.gz", ItemCategory::installersArchives}, {"a.tar.GZ", ItemCategory::installersArchives},
        {"a.so", std::nullopt},                 {"a.seven77", std::nullopt}, // seven bytes
        {"a.eight888", std::nullopt},           {"a.\u00e9ps", std::nullopt},
        {withNul, std::nullopt},                {"a.txt", std::nullopt},
        {endingInNul, std::nullopt},
        // Long names, whose extension is looked for in their last eight bytes first.
        {"archive-2024.JPG", ItemCategory::photosImages}, {"many.dots.in.a.name.jpg", ItemCategory::photosImages},
        {"ends-with-a-dot.", std::nullopt},   {".eightch", std::nullopt},
        {"eightch.", std::nullopt},           {".hidden-name", std::nullopt},
        {"x.9-bytes-ex", std::nullopt},       {"no-dot-at-all-here", std::nullopt},
    };
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap(listed, database);
    for (int round = 0; round < 3; ++round)
        for (const auto& c : cases) EXPECT_EQ(map.category(c.name), c.expected) << c.name << " round " << round;
    // Three rounds over 21 names leave ten questions, in the order of first use. jpg with a NUL
    // after it is asked about separately from the listed jpg, and txt is asked about because the
    // list holds it with a dot.
    EXPECT_EQ(database->asked(), (std::vector<std::string>{"heic", "gz", "so", "seven77", "eight888", "\u00e9ps",
                                                            std::string("j\0g", 3), "txt", std::string("jpg\0", 4),
                                                            "9-bytes-ex"}));
}

TEST(FileTypeMap, CopiesShareOneCache) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap("{}", database);
    const FileTypeMap copy = map;
    EXPECT_EQ(map.category("a.vhdx"), ItemCategory::installersArchives);
    EXPECT_EQ(copy.category("b.vhdx"), ItemCategory::installersArchives);
    // The second lookup goes through the copy under another base name, so one question in total
    // means that the copy saw the answer the original stored.
    EXPECT_EQ(database->questions, 1);
}

TEST(FileTypeMap, SystemConformanceDecidesInOrder) {
    using enum TypeConformance;
    // Rows with several kinds fix the order: movie beats image, audio beats archive, image beats
    // archive and text, and archive beats pdf. Content comes late, so a disk image that is also
    // content stays an installer. Package alone gives no category.
    const struct {
        std::set<TypeConformance> kinds;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {{movie, image, content}, ItemCategory::videoAudio},
        {{audio, archive}, ItemCategory::videoAudio},
        {{audiovisualContent}, ItemCategory::videoAudio},
        {{image, archive, text}, ItemCategory::photosImages},
        {{archive, pdf}, ItemCategory::installersArchives},
        {{diskImage, content}, ItemCategory::installersArchives},
        {{pdf}, ItemCategory::documents},
        {{text}, ItemCategory::documents},
        {{presentation}, ItemCategory::documents},
        {{spreadsheet}, ItemCategory::documents},
        {{content}, ItemCategory::documents},
        {{package}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& entry : cases) {
        // A new database and map for each row, since the same extension is used throughout and a
        // shared map would repeat the first row's answer.
        auto database = std::make_shared<FakeTypeDatabase>();
        database->declare("ext", "made/up", entry.kinds);
        const FileTypeMap map = makeMap("{}", database);
        EXPECT_EQ(map.category("file.ext"), entry.expected) << entry.kinds.size();
        // Takes the bare extension and must agree with the full lookup by name.
        EXPECT_EQ(map.systemCategory("ext"), entry.expected);
    }
}

TEST(FileTypeMap, CacheStopsGrowingAtItsCapacity) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap("{}", database);
    // Each name has an extension of its own, so every lookup takes one place in the cache and asks
    // one question.
    for (size_t index = 0; index < ExtensionCache<ItemCategory>::capacity; ++index) map.category("f.x" + std::to_string(index));
    ASSERT_EQ(database->questions, int(ExtensionCache<ItemCategory>::capacity));
    // Still answered correctly, but no longer remembered.
    EXPECT_EQ(map.category("new.heic"), ItemCategory::photosImages);
    EXPECT_EQ(map.category("new.heic"), ItemCategory::photosImages);
    // Two more questions for the same name: the first answer was not stored, so the second lookup
    // had to ask again.
    EXPECT_EQ(database->questions, int(ExtensionCache<ItemCategory>::capacity) + 2);
    // What was remembered before stays.
    map.category("f.x0");
    EXPECT_EQ(database->questions, int(ExtensionCache<ItemCategory>::capacity) + 2);
}

TEST(FileTypeMap, ConcurrentLookupsAgree) {
    auto database = fakeDatabase();
    const FileTypeMap map = makeMap(listed, database);
    std::vector<std::jthread> threads;
    std::atomic<int> wrong = 0;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&] {
            // Three routes run side by side: a remembered database answer, a listed extension in
            // another case, and 50 unlisted extensions that the threads race to store as "none".
            for (int round = 0; round < 2000; ++round) {
                if (map.category("a.heic") != ItemCategory::photosImages) ++wrong;
                if (map.category("a.JPG") != ItemCategory::photosImages) ++wrong;
                if (map.category("a.q" + std::to_string(round % 50)) != std::nullopt) ++wrong;
            }
        });
    // Destroying a jthread joins it, so the count is final when it is read below. It also ends the
    // threads while the counter they refer to still exists, as locals are destroyed in reverse
    // order and the counter would go first.
    threads.clear();
    EXPECT_EQ(wrong, 0);
}

TEST(FileTypeMap, RejectsBadDataFiles) {
    // An unknown category is refused even when its list is empty. Duplicates are found after
    // folding, within one category or across two, and the error gives the extension in lower case:
    // "PDF" after "pdf" reports pdf. For the accented pair the expected text keeps the combining
    // accent of the second entry.
    const struct {
        const char* data;
        FileTypeMap::Error expected;
    } cases[] = {
        {R"({"apps": ["app"]})", FileTypeMap::DataError::unknownCategory("apps")},
        {R"({"other": []})", FileTypeMap::DataError::unknownCategory("other")},
        {R"({"videoAudio": ["MOV"], "documents": ["mov"]})", FileTypeMap::DataError::duplicateExtension("mov")},
        {R"({"documents": ["pdf", "PDF"]})", FileTypeMap::DataError::duplicateExtension("pdf")},
        {R"({"documents": ["txt", "txt"]})", FileTypeMap::DataError::duplicateExtension("txt")},
        {R"({"documents": ["caf\u00e9", "CAFE\u0301"]})", FileTypeMap::DataError::duplicateExtension("cafe\u0301")},
    };
    for (const auto& entry : cases) {
        const auto map = FileTypeMap::fromData(entry.data, fakeDatabase());
        // Stops the test here if the data was accepted, since there would be no error to read on
        // the next line.
        ASSERT_FALSE(map.has_value()) << entry.data;
        EXPECT_EQ(map.error(), entry.expected) << entry.data;
    }
}

TEST(FileTypeMap, RejectsMalformedJsonWithTheReadersError) {
    // The first two are not complete JSON; the rest can be parsed but have the wrong shape, at the
    // top level or inside a category. A null list is refused and not taken as empty. All of them
    // must give the reader's error and not a DataError.
    for (const char* data : {"", "{", "[]", "42", R"({"documents": "pdf"})", R"({"documents": [1]})",
                             R"({"documents": [["pdf"]]})", R"({"documents": null})"}) {
        const auto map = FileTypeMap::fromData(data, fakeDatabase());
        ASSERT_FALSE(map.has_value()) << data;
        EXPECT_TRUE(std::holds_alternative<JsonError>(map.error())) << data;
    }
}

TEST(FileTypeMap, MissingResourceIsFileNotFound) {
    const auto noBundle = FileTypeMap::fromResource(std::nullopt, fakeDatabase());
    ASSERT_FALSE(noBundle.has_value());
    // Comparing with std::errc tests the meaning of the code, so it holds for any error category
    // that maps to this condition.
    EXPECT_EQ(std::get<std::error_code>(noBundle.error()), std::errc::no_such_file_or_directory);

    // The process id keeps test runs that share the temporary folder out of each other's way.
    const fs::path folder = fs::temp_directory_path() / ("velorin-types-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The folder exists this time, so it is the data file inside it that is missing.
    const auto emptyBundle = FileTypeMap::fromResource(ResourceBundle(folder.string()), fakeDatabase());
    ASSERT_FALSE(emptyBundle.has_value());
    EXPECT_EQ(std::get<std::error_code>(emptyBundle.error()), std::errc::no_such_file_or_directory);

    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the next line reads it.
    std::ofstream(folder / "categories.json") << R"({"apps": []})";
    const auto rejected = FileTypeMap::fromResource(ResourceBundle(folder.string()), fakeDatabase());
    ASSERT_FALSE(rejected.has_value());
    // Content errors come through from a resource unchanged, so callers can tell a missing file
    // from a bad one.
    EXPECT_EQ(std::get<FileTypeMap::DataError>(rejected.error()), FileTypeMap::DataError::unknownCategory("apps"));
    fs::remove_all(folder);
}

TEST(FileTypeMap, ShippedDataFileCoversLinuxFormats) {
    // Nothing is declared, so an extension absent from the data file would come out with no
    // category and also raise the question count checked at the end.
    auto database = std::make_shared<FakeTypeDatabase>();
    const auto map = FileTypeMap::fromResource(coreResourceBundle(), database);
    ASSERT_TRUE(map.has_value());
    const struct {
        const char* name;
        ItemCategory expected;
    } cases[] = {
        {"tool_1.0_amd64.deb", ItemCategory::installersArchives}, {"tool-1.0.x86_64.rpm", ItemCategory::installersArchives},
        {"Tool.AppImage", ItemCategory::installersArchives},      {"tool.flatpak", ItemCategory::installersArchives},
        {"tool_1.snap", ItemCategory::installersArchives},        {"debian.iso", ItemCategory::installersArchives},
        {"src.tar.xz", ItemCategory::installersArchives},         {"backup.7z", ItemCategory::installersArchives},
        {"letter.odt", ItemCategory::documents},                  {"sheet.xlsx", ItemCategory::documents},
        {"paper.pdf", ItemCategory::documents},                   {"holiday.mkv", ItemCategory::videoAudio},
        {"song.flac", ItemCategory::videoAudio},                  {"IMG_0001.HEIC", ItemCategory::photosImages},
        {"scan.webp", ItemCategory::photosImages},
    };
    // Only the last part counts here too: src.tar.xz is found by xz, and the dots in the version
    // numbers have no effect.
    for (const auto& entry : cases) EXPECT_EQ(map->category(entry.name), entry.expected) << entry.name;
    EXPECT_EQ(database->questions, 0);
}
