/*
 * Tests how cloud storage folders are recognised, named, ordered and turned into JSON and back.
 * Most of the finder tests run on a fake disk that answers two questions, whether a path is a
 * folder and what it lists, so they need no real files; one test at the end uses the real file
 * system. The found locations are mostly compared through their display names, whose order is part
 * of the result.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_set>

#include <gtest/gtest.h>

#include "Tarnwick/cloud/CloudLocationFinder.h"

using namespace Tarnwick;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> displayNames(const std::vector<CloudLocation>& locations) {
    std::vector<std::string> names;
    for (const CloudLocation& location : locations) names.push_back(location.displayName);
    return names;
}

// A disk of folders and listings for the disk form.
struct FakeDisk {
    // Folders and listings are set apart on purpose: a name that is listed but not in folders acts
    // as a file, and a folder without a listing acts as one that cannot be read.
    std::set<std::string> folders;
    std::map<std::string, std::vector<std::string>> listings;

    // Both functions hold a pointer to this disk, so it has to outlive the returned value.
    CloudLocationFinder::FileSystem fileSystem() const {
        return {
            [this](const std::string& path) { return folders.contains(path); },
            [this](const std::string& path) -> std::optional<std::vector<std::string>> {
                const auto found = listings.find(path);
                // No value means that the listing failed, which differs from a folder that lists
                // nothing.
                if (found == listings.end()) return std::nullopt;
                return found->second;
            },
        };
    }
};

} // namespace

TEST(CloudLocationFinder, NamesProviderFolders) {
    // The name is split at its first hyphen, so "OneDrive-Team-Files" keeps "Team-Files" as its
    // suffix. An empty suffix is dropped, and so is one that repeats the part before the hyphen:
    // "GoogleDrive-GoogleDrive" is compared as "GoogleDrive", not as the displayed "Google Drive".
    // Known providers need the exact case, so "onedrive" falls to other.
    const struct {
        const char* folder;
        CloudProvider provider;
        const char* displayName;
    } cases[] = {
        {"OneDrive-Personal", CloudProvider::oneDrive(), "OneDrive (Personal)"},
        {"OneDrive-Team-Files", CloudProvider::oneDrive(), "OneDrive (Team-Files)"},
        {"GoogleDrive-Work", CloudProvider::googleDrive(), "Google Drive (Work)"},
        {"GoogleDrive", CloudProvider::googleDrive(), "Google Drive"},
        {"GoogleDrive-GoogleDrive", CloudProvider::googleDrive(), "Google Drive"},
        {"Box-Box", CloudProvider::box(), "Box"},
        {"Dropbox-", CloudProvider::dropbox(), "Dropbox"},
        {"onedrive-Work", CloudProvider::other("onedrive"), "onedrive (Work)"},
        {"Nimbus", CloudProvider::other("Nimbus"), "Nimbus"},
        {"-Solo", CloudProvider::other(""), " (Solo)"},
        {"Caf\u00e9-Caf\u0065\u0301", CloudProvider::other("Caf\u00e9"), "Caf\u00e9"}, // canonically equal suffix
    };
    for (const auto& entry : cases) {
        const CloudLocation location = CloudLocationFinder::location(entry.folder, "/x/" + std::string(entry.folder));
        EXPECT_EQ(location.provider, entry.provider) << entry.folder;
        EXPECT_EQ(location.displayName, entry.displayName) << entry.folder;
        EXPECT_EQ(location.path, "/x/" + std::string(entry.folder));
    }
}

TEST(CloudProvider, EqualityAndHashing) {
    EXPECT_EQ(CloudProvider::other("Caf\u00e9"), CloudProvider::other("Cafe\u0301"));
    // The two spellings, one accented letter and a letter with a combining accent, compare equal,
    // so their hashes have to match too; otherwise an unordered set could hold both.
    EXPECT_EQ(std::hash<CloudProvider>{}(CloudProvider::other("Caf\u00e9")),
              std::hash<CloudProvider>{}(CloudProvider::other("Cafe\u0301")));
    // An other provider with a known name stays distinct from the known provider, and case still
    // counts.
    EXPECT_NE(CloudProvider::other("Box"), CloudProvider::box());
    EXPECT_NE(CloudProvider::other("A"), CloudProvider::other("a"));
    std::unordered_set<CloudLocation> set{{CloudProvider::box(), "Box", "/h/Box"}, {CloudProvider::box(), "Box", "/h/Box"}};
    EXPECT_EQ(set.size(), 1u);
}

TEST(CloudProvider, JsonForm) {
    // A provider is an object with a single key; the payload of other sits under "_0" inside it.
    EXPECT_EQ(CloudProvider::dropbox().toJson().dump(), R"({"dropbox":{}})");
    EXPECT_EQ(CloudProvider::other("Nimbus").toJson().dump(), R"({"other":{"_0":"Nimbus"}})");
    for (const CloudProvider& provider : {CloudProvider::iCloudDrive(), CloudProvider::oneDrive(), CloudProvider::googleDrive(),
                                          CloudProvider::dropbox(), CloudProvider::box(), CloudProvider::other("Nimbus")})
        EXPECT_EQ(CloudProvider::fromJson(nlohmann::json::parse(provider.toJson().dump())), provider);

    // Unknown keys are ignored as long as exactly one known key remains, and so are unknown fields
    // inside that key's object.
    EXPECT_EQ(CloudProvider::fromJson(nlohmann::json::parse(R"({"box":{},"note":1})")), CloudProvider::box());
    EXPECT_EQ(CloudProvider::fromJson(nlohmann::json::parse(R"({"box":{"ignored":true}})")), CloudProvider::box());
    // Known keys are what is counted: none, two, and again none, since "note" is unknown.
    for (const char* bad : {"{}", R"({"box":{},"dropbox":{}})", R"({"note":{}})"}) {
        const auto read = CloudProvider::fromJson(nlohmann::json::parse(bad));
        ASSERT_FALSE(read) << bad;
        EXPECT_EQ(read.error(), JsonError::typeMismatch("Invalid number of keys found, expected one.")) << bad;
    }
    // Each of these fails at another level: a value that is no object, a missing payload, a
    // payload of the wrong type, and a top level that is no object.
    for (const char* bad : {R"({"box":1})", R"({"other":{}})", R"({"other":{"_0":5}})", "[]"})
        EXPECT_FALSE(CloudProvider::fromJson(nlohmann::json::parse(bad))) << bad;
}

TEST(CloudLocation, JsonForm) {
    const CloudLocation location{CloudProvider::oneDrive(), "OneDrive (Personal)", "/home/ann/Library/CloudStorage/OneDrive-Personal"};
    // The key order is part of the expected text. The delimiter j is needed because the text
    // contains a closing parenthesis followed by a quote, which would end a plain raw string.
    EXPECT_EQ(location.toJson().dump(),
              R"j({"provider":{"oneDrive":{}},"displayName":"OneDrive (Personal)","path":"/home/ann/Library/CloudStorage/OneDrive-Personal"})j");
    EXPECT_EQ(CloudLocation::fromJson(nlohmann::json::parse(location.toJson().dump())), location);
    auto extra = nlohmann::json::parse(location.toJson().dump());
    extra["more"] = 1;
    EXPECT_EQ(CloudLocation::fromJson(extra), location);
    for (const char* key : {"provider", "displayName", "path"}) {
        // A fresh copy is parsed for each key, so exactly one key is missing at a time.
        auto missing = nlohmann::json::parse(location.toJson().dump());
        missing.erase(key);
        const auto read = CloudLocation::fromJson(missing);
        ASSERT_FALSE(read) << key;
        EXPECT_EQ(read.error().kind, JsonError::Kind::keyNotFound) << key;
    }
}

TEST(CloudLocationFinder, DiskFormFindsAndOrdersLocations) {
    FakeDisk disk;
    const std::string home = "/Users/ann";
    const std::string storage = home + "/Library/CloudStorage";
    disk.folders = {home + "/Library/Mobile Documents", storage, storage + "/OneDrive-Work", storage + "/Dropbox",
                    storage + "/GoogleDrive", storage + "/.hidden", storage + "/Nimbus 10", storage + "/Nimbus 2",
                    storage + "/LinkToFolder"};
    // "file.txt" is listed but is no folder, and ".hidden" is a folder with a leading dot; both
    // must be left out.
    disk.listings[storage] = {"OneDrive-Work", "Dropbox", ".hidden", "GoogleDrive", "file.txt", "Nimbus 10", "Nimbus 2", "LinkToFolder"};
    const auto found = CloudLocationFinder::locations(home, disk.fileSystem(), CloudLocationFinder::Folders::macOS());
    // iCloud Drive stands first, outside the sort, as "Dropbox" would otherwise precede it. The
    // rest is ordered by display name with digits read as numbers, so "Nimbus 2" comes before
    // "Nimbus 10".
    EXPECT_EQ(displayNames(found), (std::vector<std::string>{"iCloud Drive", "Dropbox", "Google Drive", "LinkToFolder",
                                                             "Nimbus 2", "Nimbus 10", "OneDrive (Work)"}));
    EXPECT_EQ(found.front(), (CloudLocation{CloudProvider::iCloudDrive(), "iCloud Drive", home + "/Library/Mobile Documents"}));
    EXPECT_EQ(found[1].path, storage + "/Dropbox");
}

TEST(CloudLocationFinder, DiskFormWithoutFoldersOrListing) {
    FakeDisk disk;
    const std::string home = "/home/ann";
    EXPECT_TRUE(CloudLocationFinder::locations(home, disk.fileSystem()).empty());
    // A storage folder that cannot be listed gives no providers, but iCloud Drive still counts.
    disk.folders = {home + "/Library/Mobile Documents", home + "/Library/CloudStorage"};
    EXPECT_EQ(displayNames(CloudLocationFinder::locations(home, disk.fileSystem())), std::vector<std::string>{"iCloud Drive"});
}

TEST(CloudLocationFinder, LinuxFoldersJoinTheProviders) {
    FakeDisk disk;
    const std::string home = "/home/ann";
    const std::string storage = home + "/Library/CloudStorage";
    disk.folders = {home + "/Dropbox", home + "/Nextcloud", home + "/Google Drive", storage, storage + "/Dropbox-Work",
                    storage + "/Box"};
    disk.listings[storage] = {"Dropbox-Work", "Box"};
    const auto found = CloudLocationFinder::locations(home, disk.fileSystem(), CloudLocationFinder::Folders::linuxDesktop());
    // Folders found directly in the home folder and those in the storage folder are sorted as one
    // list: "Dropbox" from the home folder lands between "Box" and "Dropbox (Work)" from storage.
    EXPECT_EQ(displayNames(found),
              (std::vector<std::string>{"Box", "Dropbox", "Dropbox (Work)", "Google Drive", "Nextcloud"}));
    EXPECT_EQ(found[1], (CloudLocation{CloudProvider::dropbox(), "Dropbox", home + "/Dropbox"}));
    EXPECT_EQ(found[3].provider, CloudProvider::googleDrive());
    EXPECT_EQ(found[4].provider, CloudProvider::other("Nextcloud"));
}

// All three folders are displayed as "Box", so the sort has nothing to tell them apart and must be
// stable to keep the listing order.
TEST(CloudLocationFinder, EqualDisplayNamesKeepListingOrder) {
    FakeDisk disk;
    const std::string storage = "/h/Library/CloudStorage";
    disk.folders = {storage, storage + "/Box-Box", storage + "/Box", storage + "/Box-"};
    disk.listings[storage] = {"Box-Box", "Box", "Box-"};
    const auto found = CloudLocationFinder::locations("/h", disk.fileSystem(), CloudLocationFinder::Folders::macOS());
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].path, storage + "/Box-Box");
    EXPECT_EQ(found[1].path, storage + "/Box");
    EXPECT_EQ(found[2].path, storage + "/Box-");
}

TEST(CloudLocationFinder, SystemFileSystemFollowsLinksAndSkipsFiles) {
    const fs::path home = fs::temp_directory_path() / ("velorin-cloud-" + std::to_string(::getpid()));
    const fs::path storage = home / "Library" / "CloudStorage";
    fs::create_directories(storage / "OneDrive-Personal");
    fs::create_directories(home / "elsewhere");
    // The link's target is a folder, so "Dropbox" counts as a location, while the regular file
    // "Box" created next does not.
    fs::create_directory_symlink(home / "elsewhere", storage / "Dropbox");
    std::ofstream(storage / "Box") << "a file";
    fs::create_directories(home / "Nextcloud");
    const auto found =
        CloudLocationFinder::locations(home.string(), CloudLocationFinder::FileSystem::system(), CloudLocationFinder::Folders::linuxDesktop());
    EXPECT_EQ(displayNames(found), (std::vector<std::string>{"Dropbox", "Nextcloud", "OneDrive (Personal)"}));
    // The check above is an EXPECT and not an ASSERT, so this cleanup is still reached when it
    // fails.
    fs::remove_all(home);
}
