/*
 * Checks the folder tables built for Linux and macOS: home, bin, downloads, user top-level names
 * and library folders. The Linux tests go through TempHome, which puts a real home folder on disk
 * and builds a table from a made-up set of variables. A test writes user-dirs.dirs or chooses
 * variables first and then asks for a table, since a table reflects what was there when it was
 * built. The macOS tables need only a home path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Tarnwick;

namespace {

// A home folder under /tmp, removed when the test ends.
class TempHome {
public:
    // mkdtemp replaces the X characters inside pattern itself, so the string holds the real folder
    // name only after the call. The .config folder is made here because writeUserDirs opens its
    // file without creating parents.
    TempHome() {
        std::string pattern = "/tmp/velorin-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        std::filesystem::create_directories(path_ + "/.config");
    }
    ~TempHome() {
        // The error_code overload reports failures without throwing, which matters because an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return path_; }
    void writeUserDirs(const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // a following table() reads the whole text. Truncation lets one case replace the text of
        // the one before.
        std::ofstream(path_ + "/.config/user-dirs.dirs", std::ios::binary | std::ios::trunc) << text;
    }

    // Builds a new table on each call. The map is captured by value, so the lookup does not depend
    // on the caller's temporary map.
    UserFolderTable table(std::map<std::string, std::string> variables = {}) const {
        return UserFolderTable::linux(XdgEnvironment(
            [variables](std::string_view name) -> std::optional<std::string> {
                const auto found = variables.find(std::string(name));
                if (found == variables.end()) return std::nullopt;
                return found->second;
            },
            path_));
    }

private:
    std::string path_;
};

TEST(UserFolderTable, LinuxDownloadsComeFromUserDirsWhenTheyNameAFolderInsideHome) {
    const TempHome home;
    const std::string fallback = home.path() + "/Downloads";
    EXPECT_EQ(home.table().downloads, fallback); // no file

    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Rejected values give the same fallback as no file. In the last case the assignment itself is
    // valid but follows more than 70,000 bytes of comment, so only the size can explain the
    // fallback.
    const Case cases[] = {
        {"$HOME form", "XDG_DOWNLOAD_DIR=\"$HOME/Hämtningar\"\n", home.path() + "/Hämtningar"},
        {"absolute inside home", "XDG_DOWNLOAD_DIR=\"" + home.path() + "/dl\"\n", home.path() + "/dl"},
        {"outside home", "XDG_DOWNLOAD_DIR=\"/srv/dl\"\n", fallback},
        {"relative", "XDG_DOWNLOAD_DIR=\"dl\"\n", fallback},
        {"malformed", "XDG_DOWNLOAD_DIR=\"$HOME/dl\n\x01=", fallback},
        {"larger than 64 KiB", std::string(70'000, '#') + "\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", fallback},
    };
    for (const Case& c : cases) {
        home.writeUserDirs(c.text);
        EXPECT_EQ(home.table().downloads, c.expected) << c.what;
    }

    // The file is looked for below $XDG_CONFIG_HOME when that is absolute.
    home.writeUserDirs("XDG_DOWNLOAD_DIR=\"$HOME/a\"\n");
    std::filesystem::create_directories(home.path() + "/conf");
    std::ofstream(home.path() + "/conf/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/b\"\n";
    EXPECT_EQ(home.table({{"XDG_CONFIG_HOME", home.path() + "/conf"}}).downloads, home.path() + "/b");
    // "conf" is relative and therefore ignored: the lookup returns to ~/.config, whose file names
    // "a", although a conf folder naming "b" exists in the home.
    EXPECT_EQ(home.table({{"XDG_CONFIG_HOME", "conf"}}).downloads, home.path() + "/a");
}

TEST(UserFolderTable, LinuxBinAndUserTopLevelFolders) {
    const TempHome home;
    EXPECT_EQ(home.table().bin, home.path() + "/.local/share/Trash/files");
    EXPECT_EQ(home.table({{"XDG_DATA_HOME", "relative/share"}}).bin, home.path() + "/.local/share/Trash/files");
    // An absolute data folder may lie outside the home, unlike a downloads folder, and its
    // trailing slash does not end up doubled in the joined path.
    EXPECT_EQ(home.table({{"XDG_DATA_HOME", "/data/ann/"}}).bin, "/data/ann/Trash/files");

    // /tmp holds this home, so it is a user folder; /home is not listed twice.
    const UserFolderTable table = home.table();
    EXPECT_EQ(table.userTopLevelNames, (std::vector<std::string>{"home", "media", "mnt", "Users", "Volumes", "tmp"}));
    // The home's first component is "home", which the fixed list already holds, so nothing is
    // appended. For the temporary home that component is "tmp", which is added at the end.
    const UserFolderTable homeTable = UserFolderTable::linux(
        XdgEnvironment([](std::string_view) { return std::optional<std::string>(); }, "/home/ann"));
    EXPECT_EQ(homeTable.userTopLevelNames, (std::vector<std::string>{"home", "media", "mnt", "Users", "Volumes"}));
    EXPECT_FALSE(homeTable.isUserTopLevelName("usr"));
    EXPECT_FALSE(homeTable.isUserTopLevelName("opt"));
}

TEST(UserFolderTable, LinuxLibraryFoldersAreTheXdgBaseFoldersWhereverTheyAre) {
    const TempHome home;
    const std::string& h = home.path();
    EXPECT_EQ(home.table().libraryFolders,
              (std::vector<std::string>{h + "/.local/share", h + "/.config", h + "/.cache", h + "/.local/state"}));
    // The order stays data, config, cache, state whatever the variables say. The cache folder
    // outside the home is kept, while the relative "state" falls back to its default.
    const UserFolderTable moved = home.table({{"XDG_DATA_HOME", h + "/data"},
                                              {"XDG_CONFIG_HOME", h + "/settings"},
                                              {"XDG_CACHE_HOME", "/var/cache/ann"},
                                              {"XDG_STATE_HOME", "state"}});
    EXPECT_EQ(moved.libraryFolders,
              (std::vector<std::string>{h + "/data", h + "/settings", "/var/cache/ann", h + "/.local/state"}));
    EXPECT_TRUE(UserFolderTable::macOS("/Users/ann").libraryFolders.empty());
}

TEST(UserFolderTable, MacOSTable) {
    const UserFolderTable mac = UserFolderTable::macOS("/Users/ann");
    EXPECT_EQ(mac.home, "/Users/ann");
    EXPECT_EQ(mac.bin, "/Users/ann/.Trash");
    EXPECT_EQ(mac.downloads, "/Users/ann/Downloads");
    EXPECT_EQ(mac.userTopLevelNames, (std::vector<std::string>{"Users", "Volumes"}));
    // With "/" as home the join must not produce "//.Trash".
    EXPECT_EQ(UserFolderTable::macOS("/").bin, "/.Trash");
}

} // namespace
