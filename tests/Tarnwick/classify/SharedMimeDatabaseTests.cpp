/*
 * Tests a reader of shared MIME data against four small files written to a temporary folder, then
 * against damaged copies, a missing folder and the database installed on the machine. The file
 * contents are shared constants whose rows depend on each other: an extension leads to a type, an
 * alias may rename it, and parent types and icons then decide what it conforms to. A row changed
 * in one constant can therefore alter the expected results of several tests.
 */
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "Tarnwick/classify/FileTypeMap.h"
#include "Tarnwick/platform/SharedMimeDatabase.h"

using namespace Tarnwick;
namespace fs = std::filesystem;

namespace {

// Rows hold a weight, a type, a glob and sometimes the flag "cs" for case-sensitive matching. The
// two "clash" rows differ in weight and the two "tie" rows only in order. From the "tar.xyz" row
// on, the rows are patterns or malformed input that must declare nothing, except the last, which
// must still be read despite its "\r\n" ending.
const char* globs2 =
    "# comment\n"
    "80:video/x-heavy:*.clash\n"
    "50:audio/x-light:*.clash\n"
    "50:text/x-first:*.tie\n"
    "50:text/x-second:*.tie\n"
    "50:text/x-upper:*.UP:cs\n"
    "50:text/x-lower:*.up:cs\n"
    "50:image/x-mixed:*.MiXeD\n"
    "50:application/x-old-name:*.alias\n"
    "50:application/x-tarball:*.tgzx\n"
    "50:application/x-dvd:*.dvdimg\n"
    "50:application/x-slides:*.slides\n"
    "50:application/x-book:*.book\n"
    "50:application/x-kid:*.kid\n"
    "50:application/x-font:*.fnt\n"
    "50:application/x-loop-a:*.loop\n"
    "50:application/pdf:*.pdf\n"
    "50:text/plain:*.tar.xyz\n"
    "50:text/plain:*.[ch]\n"
    "50:text/plain:README*\n"
    "garbage line\n"
    "x:y\n"
    "500:text/plain:*.toomuch\n"
    "-1:text/plain:*.negative\n"
    "50:notatype:*.badtype\n"
    "50:text/pl ain:*.blank\n"
    "50:text/plain:*.\n"
    "\r\n"
    "50:text/plain:*.crlf\r\n";

// Each good row names a type and then its parent. The two loop rows point at each other, so a walk
// up the parents has to notice types it has already seen or it would not end.
const char* subclasses =
    "application/x-kid application/x-parent\n"
    "application/x-parent application/x-grandparent\n"
    "application/x-dvd application/x-raw-disk-image\n"
    "application/x-loop-a application/x-loop-b\n"
    "application/x-loop-b application/x-loop-a\n"
    "application/x-new-name video/x-base\n"
    "malformed\n"
    "too many fields here\n";

// The old name comes first, then the name that replaces it. Only the new name has a parent in the
// subclass rows, so the alias has to be resolved before parents are looked up.
const char* aliases = "application/x-old-name application/x-new-name\nbroken\n";

// The icon for "application/x-grandparent" is there to be inherited: "application/x-kid" has no
// row of its own and reaches it two parents up.
const char* genericIcons =
    "application/x-tarball:package-x-generic\n"
    "application/x-slides:x-office-presentation\n"
    "application/x-book:x-office-document\n"
    "application/x-grandparent:x-office-spreadsheet\n"
    "application/x-font:font-x-generic\n"
    "application/x-object:x-office-document\n"
    "no-colon-here\n";

// A folder that lives as long as the object. The process id keeps parallel test runs apart, and
// the object's address keeps apart objects that exist at the same time. Declare it before the
// database that reads it, so that it is destroyed after it.
struct DatabaseFolder {
    fs::path path = fs::temp_directory_path() / ("velorin-mime-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
    DatabaseFolder() { fs::create_directories(path); }
    ~DatabaseFolder() { fs::remove_all(path); }

    void write(const std::string& name, const std::string& contents) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a database can open the file.
        std::ofstream(path / name, std::ios::binary) << contents;
    }
    void writeAll() const {
        write("globs2", globs2);
        write("subclasses", subclasses);
        write("aliases", aliases);
        write("generic-icons", genericIcons);
    }
};

} // namespace

TEST(SharedMimeDatabase, DeclaredTypesByWeightCaseAndAlias) {
    DatabaseFolder folder;
    folder.writeAll();
    const SharedMimeDatabase database(folder.path.string());
    // Weight decides first, so "clash" gets the type with 80 over the one with 50; at equal weight
    // the earlier row wins, as for "tie". Without the "cs" flag, case is ignored on both sides:
    // the glob "*.MiXeD" matches "mixed" and "MIXED".
    const struct {
        const char* extension;
        std::optional<std::string> expected;
    } cases[] = {
        {"clash", "video/x-heavy"},
        {"tie", "text/x-first"},
        {"UP", "text/x-upper"},
        {"up", "text/x-lower"},
        {"Up", std::nullopt}, // case-sensitive globs need the exact spelling
        {"mixed", "image/x-mixed"},
        {"MIXED", "image/x-mixed"},
        {"alias", "application/x-new-name"},
        {"crlf", "text/plain"},
        {"xyz", std::nullopt}, // only from a two-dot glob
        {"c", std::nullopt},   // only from a glob pattern
        {"toomuch", std::nullopt},
        {"negative", std::nullopt},
        {"badtype", std::nullopt},
        {"blank", std::nullopt},
        {"", std::nullopt},
        {"nothing", std::nullopt},
    };
    for (const auto& entry : cases) EXPECT_EQ(database.declaredType(entry.extension), entry.expected) << entry.extension;
}

TEST(SharedMimeDatabase, ConformanceFollowsSubclassesAndIcons) {
    DatabaseFolder folder;
    folder.writeAll();
    const SharedMimeDatabase database(folder.path.string());
    using enum TypeConformance;
    // Most kinds follow from the part before the slash, the others from parents and icons. For
    // example, "application/x-old-name" becomes "application/x-new-name", whose parent
    // "video/x-base" makes it a movie.
    const struct {
        const char* type;
        std::set<TypeConformance> expected;
    } cases[] = {
        {"video/x-heavy", {movie, audiovisualContent, content}},
        {"audio/x-light", {audio, audiovisualContent, content}},
        {"image/x-mixed", {image, content}},
        {"text/x-first", {text, content}},
        {"application/pdf", {pdf, content}},
        {"application/x-old-name", {movie, audiovisualContent, content}}, // an alias of a video subclass
        {"application/x-tarball", {archive}},
        {"application/x-dvd", {diskImage}},
        {"application/x-slides", {presentation, content}},
        {"application/x-book", {content}},
        {"application/x-kid", {spreadsheet, content}}, // the nearest ancestor's icon
        {"application/x-font", {}},
        {"application/x-object", {}}, // object code, despite its document icon
        {"application/x-loop-a", {}},
        {"application/x-unknown", {}},
    };
    for (const auto& entry : cases) {
        std::set<TypeConformance> found;
        // Every kind in this list is asked for, so a kind too many fails the test just as a
        // missing one does. A new enumerator has to be added here to be checked.
        for (auto kind : {movie, audio, audiovisualContent, image, archive, diskImage, pdf, text, presentation, spreadsheet,
                          content, package})
            if (database.conforms(entry.type, kind)) found.insert(kind);
        EXPECT_EQ(found, entry.expected) << entry.type;
    }
}

TEST(SharedMimeDatabase, GenericIcons) {
    DatabaseFolder folder;
    folder.writeAll();
    const SharedMimeDatabase database(folder.path.string());
    // Four sources in turn: the type's own row, an ancestor's row, and twice the fallback built
    // from the part before the slash, the last time after a parent loop that holds no icon.
    EXPECT_EQ(database.genericIcon("application/x-tarball"), "package-x-generic");
    EXPECT_EQ(database.genericIcon("application/x-kid"), "x-office-spreadsheet");
    EXPECT_EQ(database.genericIcon("text/x-first"), "text-x-generic");
    EXPECT_EQ(database.genericIcon("application/x-loop-b"), "application-x-generic");
}

// A missing folder is no error. No extension is known then, but "image/png" still conforms to
// image, because its name alone is enough.
TEST(SharedMimeDatabase, MissingFolderKnowsNothing) {
    const SharedMimeDatabase database("/nonexistent/velorin/mime");
    EXPECT_EQ(database.declaredType("png"), std::nullopt);
    EXPECT_TRUE(database.conforms("image/png", TypeConformance::image));
}

// Nothing is asserted about the answers; the test passes if reading and querying damaged files
// neither crashes nor hangs. The fixed seed makes a failing round repeatable.
TEST(SharedMimeDatabase, SurvivesMutatedFiles) {
    std::mt19937 random(20240611);
    const std::string originals[] = {globs2, subclasses, aliases, genericIcons};
    const char* names[] = {"globs2", "subclasses", "aliases", "generic-icons"};
    for (int round = 0; round < 200; ++round) {
        DatabaseFolder folder;
        for (int file = 0; file < 4; ++file) {
            std::string contents = originals[file];
            const int edits = 1 + int(random() % 12);
            // An edit can cut the text down to nothing, and the modulo by its size in the next
            // step would then divide by zero, hence the check for empty.
            for (int edit = 0; edit < edits && !contents.empty(); ++edit) {
                const size_t at = random() % contents.size();
                switch (random() % 4) {
                case 0: contents[at] = char(random() % 256); break;
                // The count may reach past the end of the text; erase then stops at the end.
                case 1: contents.erase(at, 1 + random() % 8); break;
                // The seven characters are the ones that separate lines, fields and globs, so an
                // insertion tends to change the structure and not just a name.
                case 2: contents.insert(at, 1, ":\n /*.#"[random() % 7]); break;
                default: contents.resize(at); break;
                }
            }
            folder.write(names[file], contents);
        }
        const SharedMimeDatabase database(folder.path.string());
        // The inner loop casts each number from 0 up to package, so it reaches every kind only
        // while package is the last enumerator.
        for (const char* extension : {"clash", "tie", "up", "mixed", "alias", "kid", "loop", "pdf", "tgzx"})
            if (const auto type = database.declaredType(extension))
                for (int kind = 0; kind <= int(TypeConformance::package); ++kind)
                    database.conforms(*type, TypeConformance(kind));
    }
}

TEST(SharedMimeDatabase, InstalledDatabaseSmokeTest) {
    if (!fs::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "shared-mime-info is not installed";
    const auto database = SharedMimeDatabase::installed();
    EXPECT_EQ(database->declaredType("png"), "image/png");
    EXPECT_EQ(database->declaredType("qqqzzz"), std::nullopt);

    // The map is given an empty JSON object, so the categories below rest on the installed
    // database and not on entries of the map's own data.
    auto map = FileTypeMap::fromData("{}", database);
    ASSERT_TRUE(map.has_value());
    // "photo.PNG" checks that upper case is accepted. "main.o" and "libtool.a" are a pair: object
    // code gets no category, while a static library counts as an archive.
    const struct {
        const char* name;
        std::optional<ItemCategory> expected;
    } cases[] = {
        {"clip.mp4", ItemCategory::videoAudio},        {"song.mp3", ItemCategory::videoAudio},
        {"photo.PNG", ItemCategory::photosImages},     {"backup.zip", ItemCategory::installersArchives},
        {"tool.deb", ItemCategory::installersArchives}, {"debian.iso", ItemCategory::installersArchives},
        {"paper.pdf", ItemCategory::documents},        {"notes.txt", ItemCategory::documents},
        {"sheet.ods", ItemCategory::documents},        {"slides.odp", ItemCategory::documents},
        {"font.ttf", std::nullopt},                    {"blob.qqqzzz", std::nullopt},
        {"main.o", std::nullopt},                      {"libtool.a", ItemCategory::installersArchives},
    };
    for (const auto& entry : cases) EXPECT_EQ(map->category(entry.name), entry.expected) << entry.name;
}
