/*
 * Checks how the resource bundle is looked up among candidate folders and how files are read from
 * it. The first tests create bundles in a temporary folder of their own, which is removed when the
 * test ends. The last one uses the real bundle that the build places beside the test program.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "Tarnwick/model/ResourceBundle.h"

using namespace Tarnwick;
namespace fs = std::filesystem;

namespace {

// Creates the folder on construction and deletes it with everything inside on destruction, also
// when a failed assertion leaves the test early. The process id keeps parallel runs apart, and the
// object's address keeps apart the folders that exist at one time within a process.
struct TemporaryFolder {
    fs::path path;
    TemporaryFolder() {
        path = fs::temp_directory_path() / ("velorin-bundle-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TemporaryFolder() { fs::remove_all(path); }
};

void makeBundle(const fs::path& folder, const std::string& categories) {
    fs::create_directories(folder / "Tarnwick_Tarnwick.bundle");
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the lookup reads it.
    std::ofstream(folder / "Tarnwick_Tarnwick.bundle" / "categories.json") << categories;
}

} // namespace

TEST(ResourceBundle, FirstCandidateWins) {
    TemporaryFolder temporary;
    makeBundle(temporary.path / "resources", "first");
    makeBundle(temporary.path / "beside", "second");
    const auto bundle = ResourceBundle::find({(temporary.path / "resources").string(), (temporary.path / "beside").string()});
    ASSERT_TRUE(bundle);
    // Both candidates hold a valid bundle, so only the content shows which one was taken.
    EXPECT_EQ(bundle->read("categories", "json"), "first");
}

TEST(ResourceBundle, LaterCandidateAndMissingFiles) {
    TemporaryFolder temporary;
    makeBundle(temporary.path / "beside", "{}");
    // The first candidate does not exist. It is passed over, and the search goes on to the second.
    const auto bundle = ResourceBundle::find({(temporary.path / "missing").string(), (temporary.path / "beside").string()});
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->pathForResource("categories", "json"));
    EXPECT_FALSE(bundle->pathForResource("packages", "json"));
    // A resource that is absent gives an empty result for the path and for the content.
    EXPECT_FALSE(bundle->read("packages", "json"));
}

TEST(ResourceBundle, NoBundleIsNotFatal) {
    TemporaryFolder temporary;
    // The folder exists but holds no bundle, which is a different case from a folder that is
    // missing. Both this and an empty candidate list give no bundle.
    EXPECT_FALSE(ResourceBundle::find({temporary.path.string()}));
    EXPECT_FALSE(ResourceBundle::find({}));
}

TEST(ResourceBundle, TheBuildPutsTheBundleBesideEveryTest) {
    // Each thread writes only its own slot, and both are joined before the slots are read, so the
    // test needs no lock.
    const std::optional<ResourceBundle>* seen[2] = {};
    std::thread a([&] { seen[0] = &coreResourceBundle(); });
    std::thread b([&] { seen[1] = &coreResourceBundle(); });
    a.join();
    b.join();
    // Compares addresses: two threads that may both be the first to ask must get the same object,
    // not two equal ones.
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_TRUE(coreResourceBundle());
    for (const char* name : {"categories", "packages", "developer-clutter"})
        EXPECT_TRUE(coreResourceBundle()->pathForResource(name, "json")) << name;
}
