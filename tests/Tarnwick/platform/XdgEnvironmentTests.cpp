/*
 * Checks how XDG variables and the text of user-dirs.dirs turn into folder paths, and how the
 * Linux and macOS tables use them. environmentWith supplies variables from a map, so the base
 * folder tests do not depend on the real process environment. The two parsing functions are static
 * and take the file text directly, so their cases need no files. Base folders may be any absolute
 * path, while user directories must lie inside the home.
 */
#include <gtest/gtest.h>

#include <map>

#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Tarnwick;

namespace {

// The lambda owns a copy of the map, so the returned environment stays usable after the argument
// is gone. A name missing from the map reads as an unset variable, which is distinct from one set
// to an empty string.
XdgEnvironment environmentWith(std::map<std::string, std::string> variables, std::string home = "/home/ann") {
    return XdgEnvironment(
        [variables](std::string_view name) -> std::optional<std::string> {
            auto found = variables.find(std::string(name));
            if (found == variables.end()) return std::nullopt;
            return found->second;
        },
        std::move(home));
}

} // namespace

// Unset, empty and relative values lead to the same default below the home. An absolute value is
// taken with its trailing slash removed, so "/var/state/" becomes "/var/state", and a home of "/"
// gives "/.local/share" without a doubled slash.
TEST(XdgEnvironment, BaseFoldersIgnoreUnsetEmptyAndRelativeValues) {
    EXPECT_EQ(environmentWith({}).dataHome(), "/home/ann/.local/share");
    EXPECT_EQ(environmentWith({}).cacheHome(), "/home/ann/.cache");
    EXPECT_EQ(environmentWith({}).stateHome(), "/home/ann/.local/state");
    EXPECT_EQ(environmentWith({}).configHome(), "/home/ann/.config");
    EXPECT_EQ(environmentWith({{"XDG_DATA_HOME", ""}}).dataHome(), "/home/ann/.local/share");
    EXPECT_EQ(environmentWith({{"XDG_CACHE_HOME", "rel/cache"}}).cacheHome(), "/home/ann/.cache");
    EXPECT_EQ(environmentWith({{"XDG_STATE_HOME", "/var/state/"}}).stateHome(), "/var/state");
    EXPECT_EQ(environmentWith({}, "/").dataHome(), "/.local/share");
}

TEST(XdgEnvironment, UserDirectoryIsTakenOnlyWhenItNamesAFolderInsideHome) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> expected;
    };
    // The accepted cases cover spaces around "=", a CRLF ending, a last line without a newline and
    // a backslash before a quote, which yields a plain quote in the name. "/home/ann2/dl" begins
    // with the text "/home/ann" but is not inside it, so the check has to respect component
    // borders. The home itself is refused too, even when written with a trailing slash.
    const Case cases[] = {
        {"$HOME form", "XDG_DOWNLOAD_DIR=\"$HOME/Hämtningar\"\n", "/home/ann/Hämtningar"},
        {"absolute inside home", "XDG_DOWNLOAD_DIR=\"/home/ann/dl/\"", "/home/ann/dl"},
        {"comments and other keys", "# x\nXDG_MUSIC_DIR=\"$HOME/M\"\n  XDG_DOWNLOAD_DIR = \"$HOME/D\"\r\n", "/home/ann/D"},
        {"last assignment wins", "XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"", "/home/ann/b"},
        {"escaped quote", "XDG_DOWNLOAD_DIR=\"$HOME/a\\\"b\"", "/home/ann/a\"b"},
        {"home itself", "XDG_DOWNLOAD_DIR=\"$HOME/\"", std::nullopt},
        {"outside home", "XDG_DOWNLOAD_DIR=\"/srv/dl\"", std::nullopt},
        {"sibling of home", "XDG_DOWNLOAD_DIR=\"/home/ann2/dl\"", std::nullopt},
        {"dot-dot out of home", "XDG_DOWNLOAD_DIR=\"$HOME/../bob\"", std::nullopt},
        {"relative", "XDG_DOWNLOAD_DIR=\"Downloads\"", std::nullopt},
        {"unquoted", "XDG_DOWNLOAD_DIR=$HOME/dl", std::nullopt},
        {"missing", "XDG_MUSIC_DIR=\"$HOME/M\"", std::nullopt},
        {"malformed", "\x01\x02=\"\n=", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgEnvironment::userDirectoryFrom(c.text, "XDG_DOWNLOAD_DIR", "/home/ann"), c.expected) << c.what;
}

TEST(UserFolderTable, MacOSAndLinuxTables) {
    const UserFolderTable mac = UserFolderTable::macOS("/Users/ann");
    EXPECT_EQ(mac.bin, "/Users/ann/.Trash");
    EXPECT_EQ(mac.downloads, "/Users/ann/Downloads");
    EXPECT_TRUE(mac.isUserTopLevelName("Users"));
    EXPECT_FALSE(mac.isUserTopLevelName("home"));

    // The home's first component, "srv", joins the fixed top-level names, and the data folder
    // moves the bin without moving downloads.
    const UserFolderTable linux = UserFolderTable::linux(environmentWith({{"XDG_DATA_HOME", "/data/ann"}}, "/srv/ann"));
    EXPECT_EQ(linux.bin, "/data/ann/Trash/files");
    EXPECT_EQ(linux.downloads, "/srv/ann/Downloads");
    for (const char* name : {"home", "media", "mnt", "Users", "Volumes", "srv"})
        EXPECT_TRUE(linux.isUserTopLevelName(name)) << name;
    EXPECT_FALSE(linux.isUserTopLevelName("usr"));
    EXPECT_EQ(UserFolderTable::linux(environmentWith({{"XDG_DATA_HOME", "x"}})).bin,
              "/home/ann/.local/share/Trash/files");
}

// Unlike the single lookup, this one takes whichever folder keys the text holds and answers with
// an empty list when none qualifies. A key needs a name between "XDG_" and "_DIR", so "XDG_DIR"
// does not count.
TEST(XdgEnvironment, UserDirectoriesListsEveryWellFormedFolderOnce) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> expected;
    };
    // In the repeated-key case the download folder changes from A to B on the third line, yet B is
    // listed ahead of P and A is gone. The malformed value has an unescaped quote in its middle,
    // which drops the entry instead of shortening it to "a".
    const std::vector<Case> cases = {
        {"quoted and $HOME-relative", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", {"/home/ann/Bilder"}},
        {"absolute inside home", "XDG_VIDEOS_DIR=\"/home/ann/Filme\"", {"/home/ann/Filme"}},
        {"absolute outside home", "XDG_MUSIC_DIR=\"/srv/music\"\n", {}},
        {"unquoted", "XDG_MUSIC_DIR=$HOME/Musik\n", {}},
        {"relative", "XDG_MUSIC_DIR=\"Musik\"\n", {}},
        {"the home itself", "XDG_DESKTOP_DIR=\"$HOME/\"\n", {}},
        {"comments and blank lines", "# XDG_DESKTOP_DIR=\"$HOME/Old\"\n\n  XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         {"/home/ann/Schreibtisch"}},
        {"not a folder key", "HOME_DIR=\"$HOME/x\"\nXDG_DIR=\"$HOME/y\"\n", {}},
        {"the last line of a key wins, listed once",
         "XDG_DOWNLOAD_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/P\"\nXDG_DOWNLOAD_DIR=\"$HOME/B\"\n",
         {"/home/ann/B", "/home/ann/P"}},
        {"malformed", "XDG_PICTURES_DIR=\"$HOME/a\"b\"\n=\n==\nXDG_", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(XdgEnvironment::userDirectoriesFrom(c.text, "/home/ann"), c.expected) << c.what;
}
