/*
 * Checks how entries are sorted into categories. One overload of category works from the path and
 * may leave the answer open as nullopt; the other takes that answer and falls back on the file
 * name. Most tests use small rules and types made by the helpers here, while the tests of the
 * shared classifier and of make read data files. The last test compares answers prepared for a
 * folder with those worked out entry by entry, which must be the same.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "FakeTypeDatabase.h"
#include "ClutterRuleMaking.h"
#include "Tarnwick/classify/CategoryClassifier.h"
#include "Tarnwick/support/UserHome.h"

using namespace Tarnwick;
using Tarnwick::testing::FakeTypeDatabase;
namespace fs = std::filesystem;

namespace {

using Tarnwick::testing::clutterRule;

// One rule of each kind the tests need: a folder at a fixed place under the home, a folder that
// counts only beside a package.json, and files matched by extension anywhere.
ClutterRuleSet sampleRules() {
    return ClutterRuleSet({
        clutterRule("tool-cache", RuleTarget::directory, "~/Library/Caches/some.app.cache"),
        clutterRule("node-modules", RuleTarget::directory, "**/node_modules", "package.json"),
        clutterRule("python-bytecode", RuleTarget::file, "**/*.pyc"),
    });
}

// The map itself knows mov and jpg. The extension heic is known to the fake database alone, so a
// HEIC file can get its category only through that.
FileTypeMap sampleTypes() {
    auto database = std::make_shared<FakeTypeDatabase>();
    database->declare("heic", "image/heif", {TypeConformance::image});
    return *FileTypeMap::fromData(R"({"videoAudio": ["mov"], "photosImages": ["jpg"]})", database);
}

// Names the macOS folder table explicitly, so the results don't depend on the system the tests run
// on.
CategoryClassifier macClassifier(std::string_view home = "/Users/ann") {
    return CategoryClassifier(sampleRules(), sampleTypes(), home, CategoryClassifier::Folders::macOS());
}

// An expected nullopt means that the path does not settle the category, not that the lookup
// failed.
struct PathCase {
    const char* path;
    bool isDirectory;
    bool isPackage;
    std::optional<ItemCategory> expected;
};

// For "/" the result is empty. Without a slash, rfind gives npos, and adding 1 wraps to 0, so the
// whole text is returned. The view points into the argument, which must outlive it.
std::string_view lastComponent(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// Siblings are empty by default, so a rule that requires one can't match unless the caller passes
// names. The message adds path and kind, since all cases share one assertion.
void expectCategories(const CategoryClassifier& classifier, std::span<const PathCase> cases,
                      const SiblingNames& siblings = {}) {
    for (const PathCase& entry : cases)
        EXPECT_EQ(classifier.category(entry.path, lastComponent(entry.path), entry.isDirectory, entry.isPackage, siblings),
                  entry.expected)
            << entry.path << (entry.isDirectory ? " (folder)" : "") << (entry.isPackage ? " (package)" : "");
}

} // namespace

TEST(CategoryClassifier, BuildsLocationsFromTheNormalisedHome) {
    // The dot component and the trailing slash must both go, or the paths built from the home
    // would not match real ones.
    const CategoryClassifier classifier = macClassifier("/Users/./ann/");
    EXPECT_EQ(classifier.home(), (std::vector<std::string>{"Users", "ann"}));
    ASSERT_EQ(classifier.developer().size(), 1u);
    EXPECT_EQ(classifier.developer()[0].path, "/Users/ann/Library/Developer");
    // The form with a slash serves to find entries below the folder:
    // "/Users/ann/Library/DeveloperTools" begins with the plain path but not with this one.
    EXPECT_EQ(classifier.developer()[0].withSlash, "/Users/ann/Library/Developer/");
    std::vector<std::string> apps;
    for (const auto& location : classifier.apps()) apps.push_back(location.path);
    EXPECT_EQ(apps, (std::vector<std::string>{"/Users/ann/Library/Containers", "/Users/ann/Library/Application Support",
                                              "/Users/ann/Library/Caches", "/Users/ann/Library/Group Containers", "/Library"}));
    EXPECT_EQ(classifier.system().size(), 7u);
    EXPECT_EQ(classifier.rulePrefixes().size(), 3u);
    // The prefix is the rule's pattern with ~ replaced by the home and cut after the last slash.
    EXPECT_EQ(classifier.rulePrefixes()[0], "/Users/ann/Library/Caches/");
}

TEST(CategoryClassifier, RulesApplyInOrder) {
    const CategoryClassifier classifier = macClassifier();
    using enum ItemCategory;
    // The first matching group wins, so many cases fit two groups: Tool.app inside the developer
    // folder is developer, and Calculator.app below /System is apps. Others sit just outside a
    // group. DeveloperTools, LibraryX and usrlocal share the letters of a listed folder but are
    // not inside it. Folder paths respect case, while the .app extension does not, and a bare
    // ".app" has no name before the extension.
    const PathCase cases[] = {
        // Clutter rules first, even inside an application folder.
        {"/Users/ann/Library/Caches/some.app.cache", true, false, developer},
        {"/Users/ann/Library/Caches/some.app.cache", false, false, apps}, // the rule targets folders
        {"/Users/ann/src/app/cache.pyc", false, false, developer},
        {"/Users/ann/src/app/cache.pyc", true, false, std::nullopt},
        // The developer folder, before application bundles.
        {"/Users/ann/Library/Developer", true, false, developer},
        {"/Users/ann/Library/Developer/Xcode/DerivedData", true, false, developer},
        {"/Users/ann/Library/Developer/Tool.app", true, true, developer},
        {"/Users/ann/Library/DeveloperTools", true, false, std::nullopt},
        {"/Users/ann/library/developer", true, false, std::nullopt},
        // Application bundles, before the system folders.
        {"/Applications/Pages.app", true, true, apps},
        {"/Applications/Pages.app", true, false, std::nullopt},
        {"/System/Applications/Calculator.app", true, true, apps},
        {"/Applications/X.APP", true, true, apps},
        {"/Applications/a.app", true, true, apps},
        {"/Applications/.app", true, true, std::nullopt},
        {"/Applications/Tool.appx", true, true, std::nullopt},
        // Application folders.
        {"/Users/ann/Library/Caches/other.app.cache", true, false, apps},
        {"/Users/ann/Library/Application Support/Tool/data.db", false, false, apps},
        {"/Library", true, false, apps},
        {"/Library/Fonts", true, false, apps},
        {"/LibraryX", true, false, std::nullopt},
        // System folders.
        {"/System/Library", true, false, system},
        {"/usr/local/bin", true, false, system},
        {"/usr", true, false, system},
        {"/usrlocal", true, false, std::nullopt},
        {"/private/var/folders/xy", true, false, system},
        {"/private/var/log", true, false, std::nullopt},
        // Nothing.
        {"/Users/ann/Documents/movie.mov", false, false, std::nullopt},
        {"/", true, false, std::nullopt},
    };
    expectCategories(classifier, cases);
}

TEST(CategoryClassifier, SiblingRulesSeeTheSiblingNames) {
    const CategoryClassifier classifier = macClassifier();
    // Lets a caller gather the sibling names just for entries whose rule asks for them.
    EXPECT_TRUE(classifier.needsSiblingNames("node_modules"));
    EXPECT_FALSE(classifier.needsSiblingNames("src"));
    const std::string path = "/Users/ann/src/web/node_modules";
    EXPECT_EQ(classifier.category(path, "node_modules", true, false, SiblingNames{"node_modules", "package.json"}),
              ItemCategory::developer);
    // Without package.json the rule does not apply, and no folder table covers this path, so the
    // category stays open.
    EXPECT_EQ(classifier.category(path, "node_modules", true, false, SiblingNames{"node_modules", "README"}), std::nullopt);
    EXPECT_EQ(classifier.category(path, "node_modules", true, false, SiblingNames{}), std::nullopt);
}

TEST(CategoryClassifier, NamesDecideWhatPathsLeaveOpen) {
    const CategoryClassifier classifier = macClassifier();
    using enum ItemCategory;
    // A category already decided from the path is kept: movie.MOV stays developer although its
    // extension says video. With nullopt the extension decides, whatever its case, and a missing
    // or unknown extension ends as other.
    const struct {
        const char* name;
        std::optional<ItemCategory> decided;
        ItemCategory expected;
    } cases[] = {
        {"movie.MOV", developer, developer},
        {"movie.MOV", system, system},
        {"movie.MOV", std::nullopt, videoAudio},
        {"photo.jpg", std::nullopt, photosImages},
        {"IMG_1.HEIC", std::nullopt, photosImages}, // from the type database
        {"README", std::nullopt, other},
        {"data.zzz", std::nullopt, other},
    };
    for (const auto& entry : cases) EXPECT_EQ(classifier.category(entry.name, entry.decided), entry.expected) << entry.name;
}

TEST(CategoryClassifier, LinuxFolders) {
    // Passes no folder table, so these cases hold for the constructor's default. With an empty
    // rule set, every answer comes from the folders.
    const CategoryClassifier classifier(ClutterRuleSet(), sampleTypes(), "/home/ann");
    using enum ItemCategory;
    // Application folders are tried before system folders: /var/lib/flatpak is apps although
    // /var/lib is system. The macOS developer folder means nothing in this table, so it stays
    // open.
    const PathCase cases[] = {
        {"/home/ann/.local/share/applications/editor.desktop", false, false, apps},
        {"/home/ann/.local/share/flatpak/app", true, false, apps},
        {"/home/ann/.var/app/org.example.Editor", true, false, apps},
        {"/home/ann/snap/tool", true, false, apps},
        {"/opt/browser", true, false, apps},
        {"/var/lib/flatpak/runtime", true, false, apps}, // before the system's /var/lib
        {"/snap/core22", true, false, apps},
        {"/usr/share/icons", true, false, system},
        {"/bin", true, false, system},
        {"/sbin/init", false, false, system},
        {"/lib/modules", true, false, system},
        {"/lib64/ld-linux-x86-64.so.2", false, false, system},
        {"/boot/vmlinuz", false, false, system},
        {"/etc/passwd", false, false, system},
        {"/var/lib/dpkg", true, false, system},
        {"/var/log/syslog", false, false, std::nullopt},
        {"/home/ann/Documents", true, false, std::nullopt},
        {"/home/ann/Library/Developer", true, false, std::nullopt},
    };
    expectCategories(classifier, cases);
}

TEST(CategoryClassifier, SharedClassifierUsesTheShippedFiles) {
    const auto shared = CategoryClassifier::shared();
    ASSERT_NE(shared, nullptr);
    // Repeated calls must give the same object, not an equal one.
    EXPECT_EQ(shared, CategoryClassifier::shared());
    // Uses the home of the account running the test, since the shared classifier builds its
    // folders from that.
    const std::string applications = UserHome::path() + "/.local/share/applications";
    EXPECT_EQ(shared->category(applications, "applications", true, false, {}), ItemCategory::apps);
    EXPECT_EQ(shared->category("Tool.AppImage", std::nullopt), ItemCategory::installersArchives);
}

TEST(CategoryClassifier, MakingFailsWithTheFirstBrokenDataFile) {
    // Without a bundle neither data file can be read; the error reported is that of the clutter
    // rules, which shows they are loaded first.
    const auto noBundle = CategoryClassifier::make("/home/ann", std::nullopt);
    ASSERT_FALSE(noBundle.has_value());
    EXPECT_TRUE(std::holds_alternative<ClutterRuleSet::LoadError>(noBundle.error()));

    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path bundle = fs::temp_directory_path() / ("velorin-classifier-" + std::to_string(::getpid()));
    fs::create_directories(bundle);
    // With valid clutter rules in place, a failure can come only from the categories file.
    fs::copy_file(coreResourceBundle()->path() + "/developer-clutter.json", bundle / "developer-clutter.json");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // make reads it.
    std::ofstream(bundle / "categories.json") << R"({"apps": ["app"]})";
    const auto badCategories = CategoryClassifier::make("/home/ann", ResourceBundle(bundle.string()));
    ASSERT_FALSE(badCategories.has_value());
    EXPECT_EQ(std::get<FileTypeMap::Error>(badCategories.error()),
              FileTypeMap::Error(FileTypeMap::DataError::unknownCategory("apps")));

    // Replaces just the categories; that the same bundle now loads shows that the unknown name was
    // the sole obstacle.
    std::ofstream(bundle / "categories.json", std::ios::trunc) << R"({"documents": ["pdf"]})";
    EXPECT_TRUE(CategoryClassifier::make("/home/ann", ResourceBundle(bundle.string())).has_value());
    fs::remove_all(bundle);
}

// Answers made once per folder are the answers made for each entry, wherever the folder lies
// against the folder tables: inside one, above one, beside one, at the root; with a rule that
// targets files and with rules for folders only (where files share the folder's answer).
TEST(CategoryClassifier, FolderAnswersAreTheEntryAnswers) {
    // The home "/" is the edge case where the folders under the home start directly at the root.
    const std::vector<std::pair<std::string, CategoryClassifier::Folders>> tables{
        {"/home/ann", CategoryClassifier::Folders::linuxDesktop()},
        {"/Users/ann", CategoryClassifier::Folders::macOS()},
        {"/", CategoryClassifier::Folders::linuxDesktop()},
    };
    // Some folders only resemble a listed one: snapshots begins like snap, libx like lib and usrx
    // like usr. An answer prepared by comparing letters instead of whole components would go wrong
    // there.
    const std::vector<std::string> folders{
        "/", "/usr", "/usr/lib", "/home", "/home/ann", "/home/ann/.local", "/home/ann/.local/share",
        "/home/ann/.local/share/applications", "/home/ann/.var", "/home/ann/snapshots", "/var", "/var/lib",
        "/var/lib/flatpak", "/opt", "/opt/tool", "/tmp", "/Users/ann", "/Users/ann/Library", "/Library",
        "/System", "/private/var", "/libx", "/usrx/lib"};
    // Many names complete a listed path when joined to a folder above. In /var/lib the name
    // flatpak gives an application folder inside a system folder, so one answer can't serve all
    // entries there.
    const std::vector<std::string> names{"applications", "flatpak", "lib", "lib64", "usr", "app", "snap", ".var",
                                         "share", "Library", "Developer", "Caches", "var", "vm", "x.app", "node_modules",
                                         "a.pyc", "tool", "home", "ann", "opt", "System"};
    // Present for all entries, so the node_modules rule can match in any folder.
    const SiblingNames siblings{"package.json"};
    // A copy without the *.pyc rule. While a rule targets files, two files in one folder can have
    // different answers; without one, the folder may offer a single answer for all its files.
    ClutterRuleSet folderRulesOnly = sampleRules();
    folderRulesOnly.changeRules([](std::vector<ClutterRule>& rules) {
        std::erase_if(rules, [](const ClutterRule& r) { return r.target == RuleTarget::file; });
    });
    for (const auto& [home, table] : tables) {
        for (const ClutterRuleSet& rules : {sampleRules(), folderRulesOnly}) {
            const CategoryClassifier classifier(rules, sampleTypes(), home, table);
            for (const std::string& folder : folders) {
                // Prepared once for the folder, then asked for all names below, as a scan would
                // use it.
                const auto inFolder = classifier.forFolder(folder);
                const auto forFiles = inFolder->sameAnswerForFiles();
                // Rules for files ask each file on its own.
                if (rules.compiled().anyTargeting(false)) {
                    EXPECT_FALSE(forFiles.has_value());
                }
                // Keeps the root from giving paths with two slashes, such as "//usr".
                const std::string base = folder == "/" ? "/" : folder + "/";
                for (const std::string& name : names) {
                    for (const bool isDirectory : {false, true}) {
                        const std::string path = base + name;
                        const bool isPackage = isDirectory && name.ends_with(".app");
                        // The answer for the full path is the reference; the prepared folder must
                        // give the same, with the same siblings.
                        const auto expected = classifier.category(path, name, isDirectory, isPackage, siblings);
                        EXPECT_EQ(inFolder->category(path, name, isDirectory, isPackage, siblings), expected)
                            << home << " " << path << (isDirectory ? " (folder)" : "") << " " << rules.rules().size();
                        // The shared answer covers files, not folders, because a folder may itself
                        // be a listed one. Where the folder offers none, the comparison above
                        // still checks the entry.
                        if (forFiles && !isDirectory) {
                            EXPECT_EQ(*forFiles, expected) << home << " " << path;
                        }
                    }
                }
            }
        }
    }
}
