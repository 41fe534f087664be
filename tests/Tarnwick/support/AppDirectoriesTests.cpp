/*
 * Checks where the application's data, cache and log folders lie and which paths count as inside
 * them. Lookups go through an XdgEnvironment built from a map or a lambda, so the process's real
 * variables play no part. Containment is tested with real folders and symbolic links in a
 * temporary folder, since the answer depends on what exists on disk, and the last test looks at
 * the path splitting by itself.
 */
#include <unistd.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "../scan/TempFolder.h"
#include "Tarnwick/support/paths/AppDirectories.h"

using namespace Tarnwick;

namespace {

// The map is copied into the lookup, so the result stays valid after the call. A name missing from
// the map gives nullopt, while one set to an empty string gives that string, which keeps unset and
// empty apart.
AppDirectories withEnvironment(std::map<std::string, std::string> variables, std::string home) {
    return AppDirectories(XdgEnvironment(
        [variables](std::string_view name) -> std::optional<std::string> {
            const auto found = variables.find(std::string(name));
            if (found == variables.end()) return std::nullopt;
            return found->second;
        },
        std::move(home)));
}

// The three folders below a temporary folder.
AppDirectories foldersIn(const TempFolder& temp) {
    return withEnvironment(
        {{"XDG_DATA_HOME", temp / "data"}, {"XDG_CACHE_HOME", temp / "cache"}, {"XDG_STATE_HOME", temp / "state"}},
        temp / "home");
}

} // namespace

TEST(AppDirectories, FoldersFollowTheXdgVariablesOrTheirDefaults) {
    // The data path ends in a slash on purpose: the result must not contain a double one.
    const AppDirectories set = withEnvironment(
        {{"XDG_DATA_HOME", "/x/data/"}, {"XDG_CACHE_HOME", "/x/cache"}, {"XDG_STATE_HOME", "/x/state"}}, "/home/me");
    EXPECT_EQ(set.applicationSupport(), "/x/data/Sondrel");
    EXPECT_EQ(set.caches(), "/x/cache/Sondrel");
    EXPECT_EQ(set.logs(), "/x/state/Sondrel");
    // An empty or relative value is treated as if the variable were unset, so the folders fall
    // back to the defaults below home.
    for (const std::string ignored : {"", "relative/data", "./data"}) {
        const AppDirectories fallback = withEnvironment(
            {{"XDG_DATA_HOME", ignored}, {"XDG_CACHE_HOME", ignored}, {"XDG_STATE_HOME", ignored}}, "/home/me");
        EXPECT_EQ(fallback.applicationSupport(), "/home/me/.local/share/Sondrel") << ignored;
        EXPECT_EQ(fallback.caches(), "/home/me/.cache/Sondrel") << ignored;
        EXPECT_EQ(fallback.logs(), "/home/me/.local/state/Sondrel") << ignored;
    }
    EXPECT_EQ(withEnvironment({}, "/home/me").applicationSupport(), "/home/me/.local/share/Sondrel");
}

TEST(AppDirectories, VariablesAreReadOnEveryCall) {
    // The test and the lookup share this string, so changing it after construction shows whether a
    // path was stored or is worked out anew on each call.
    auto value = std::make_shared<std::string>("/first");
    const AppDirectories folders(XdgEnvironment(
        [value](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_CACHE_HOME") return *value;
            return std::nullopt;
        },
        "/home/me"));
    EXPECT_EQ(folders.caches(), "/first/Sondrel");
    *value = "/second";
    EXPECT_EQ(folders.caches(), "/second/Sondrel");
}

TEST(AppDirectories, ContainsTheFoldersAndWhatLiesBelowThem) {
    const TempFolder temp;
    const auto folders = [&temp] { return foldersIn(temp); };
    std::filesystem::create_directories(folders().applicationSupport());
    // Three rules decide the less obvious cases. A path with ".." is refused even where it would
    // lead back inside, as in "Sondrel/../Sondrel/Scans", while "." is harmless. Names are
    // compared whole, so "Sondrel2" is not below "Sondrel". Case counts, so "sondrel" is a
    // different folder. Parts that do not exist yet do not matter.
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {folders().applicationSupport(), true},
        {folders().applicationSupport() + "/", true},
        {folders().applicationSupport() + "/Scans/not/yet/made.dscan", true},
        {folders().caches() + "/Reports", true},   // no cache folder exists at all yet
        {folders().logs(), true},
        {folders().applicationSupport() + "/./Scans", true},
        {folders().applicationSupport() + "/../Sondrel/Scans", false},
        {folders().applicationSupport() + "/Scans/..", false},
        {temp / "data/Sondrel2", false},
        {temp / "data/Sondrel2/Scans", false},
        {temp / "data/sondrel/Scans", false},
        {temp / "data", false},
        {temp / "elsewhere/Sondrel", false},
        {"/", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(folders().contains(c.path), c.inside) << c.path;
}

TEST(AppDirectories, LinksAreFollowedOnBothSides) {
    const TempFolder temp;
    const auto folders = [&temp] { return foldersIn(temp); };
    std::filesystem::create_directories(folders().logs());
    std::filesystem::create_directories(temp / "outside");
    // A link elsewhere that leads into the logs folder is inside.
    ASSERT_EQ(::symlink(folders().logs().c_str(), (temp / "into-logs").c_str()), 0);
    // The log file does not exist, so the link has to be resolved in the existing part of the path
    // and the rest added to it.
    EXPECT_TRUE(folders().contains(temp / "into-logs/diagnostics.log"));
    // A link inside the caches folder that leads out of it is not.
    std::filesystem::create_directories(folders().caches());
    ASSERT_EQ(::symlink((temp / "outside").c_str(), (folders().caches() + "/out").c_str()), 0);
    // As text this path lies below the caches folder; following the link puts it in "outside".
    EXPECT_FALSE(folders().contains(folders().caches() + "/out/report.zip"));
    // The data folder itself reached through a link: both sides resolve to the same place.
    std::filesystem::create_directories(temp / "data");
    ASSERT_EQ(::symlink((temp / "data").c_str(), (temp / "data-link").c_str()), 0);
    // Here the configured folder goes through the link and the tested path is direct; the last
    // check swaps the two. Comparing unresolved paths would fail both ways.
    const AppDirectories linked = withEnvironment({{"XDG_DATA_HOME", temp / "data-link"}}, temp / "home");
    EXPECT_TRUE(linked.contains(temp / "data/Sondrel/Scans"));
    EXPECT_TRUE(folders().contains(temp / "data-link/Sondrel/Scans"));
}

TEST(AppDirectories, CanonicalPartsKeepWhatDoesNotExistYet) {
    // The root has no named parts, so the list is empty rather than holding an empty string.
    EXPECT_EQ(AppDirectories::canonicalParts("/"), std::vector<std::string>{});
    EXPECT_EQ(AppDirectories::canonicalParts("/no-such-top/a/./b"), (std::vector<std::string>{"no-such-top", "a", "b"}));
    TempFolder temp;
    const std::vector<std::string> parts = AppDirectories::canonicalParts(temp / "missing/x");
    // Guards the index below: size() is unsigned, so subtracting 2 from a shorter list would wrap
    // round. The earlier parts depend on where the temporary folder really lies, so just the last
    // two are compared.
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts[parts.size() - 2], "missing");
    EXPECT_EQ(parts.back(), "x");
}
