/*
 * Supplies account lists, from the system or fixed, and reduces them to usable home folders. The
 * reader runs anew on each call of homes, so changes to the accounts or the disk show up in the
 * next call.
 */
#include "Tarnwick/platform/AccountDatabase.h"

#include <pwd.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>

namespace Tarnwick {

namespace {

// getpwent walks one iteration shared by the whole process.
std::mutex& databaseWalk() {
    static std::mutex walk;
    return walk;
}

// Stops at one character, so "/" and "//" both end as "/", which homes then rejects.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool hasDotComponent(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        // Without a further slash, find gives npos and the minimum makes it the path's end.
        // "/a/.." yields "", "a" and "..", while a name such as "a..b" passes.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part == "." || part == "..") return true;
        start = end + 1;
    }
    return false;
}

} // namespace

AccountDatabase AccountDatabase::system() {
    return AccountDatabase([] {
        std::vector<Account> accounts;
        // Held from setpwent to endpwent, or two walks at once would split the entries between
        // them.
        const std::lock_guard lock(databaseWalk());
        ::setpwent();
        // The strings are copied at once because the next getpwent may overwrite the entry.
        while (const struct passwd* entry = ::getpwent())
            accounts.push_back({entry->pw_name ? entry->pw_name : "", entry->pw_dir ? entry->pw_dir : ""});
        ::endpwent();
        return accounts;
    });
}

AccountDatabase AccountDatabase::of(std::vector<Account> accounts) {
    return AccountDatabase([accounts = std::move(accounts)] { return accounts; });
}

std::vector<std::string> AccountDatabase::homes() const {
    std::vector<std::string> homes;
    for (const Account& account : read_()) {
        const std::string home = withoutTrailingSlashes(account.home);
        if (!home.starts_with('/') || home == "/" || hasDotComponent(home)) continue;
        struct stat status {};
        if (::stat(home.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        // Compares text after the slashes are dropped: "/home/a/" and "/home/a" count once, but a
        // link and its target stay two homes.
        if (std::ranges::find(homes, home) == homes.end()) homes.push_back(home);
    }
    return homes;
}

} // namespace Tarnwick
