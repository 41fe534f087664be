#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../scan/TempFolder.h"
#include "Tarnwick/platform/BeneathOpener.h"

using Tarnwick::BeneathOpener;

namespace {

// The real call, or one that is missing or refused as in a container with a seccomp filter.
BeneathOpener openerWhoseOpenat2(int failure) {
    BeneathOpener opener;
    if (failure != 0) {
        opener.openat2 = [failure](int, const char*, const open_how&) {
            errno = failure;
            return -1;
        };
    }
    return opener;
}

struct Outcome {
    bool opened = false;
    int error = 0;
    ino_t inode = 0;
};

Outcome openBelow(const BeneathOpener& opener, int base, const std::string& below) {
    errno = 0;
    const int fd = opener.open(base, below);
    if (fd < 0) return {false, errno, 0};
    struct stat status {};
    ::fstat(fd, &status);
    ::close(fd);
    return {true, 0, status.st_ino};
}

} // namespace

// Folders are opened without following a link anywhere on the way, whether openat2 answers or
// the opener falls back to one component at a time.
TEST(BeneathOpener, FollowsNoLinkOnTheWayDown) {
    TempFolder temp;
    temp.folder("a");
    temp.folder("a/b");
    temp.folder("elsewhere");
    temp.folder("elsewhere/b");
    ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "link").c_str()), 0);
    ASSERT_EQ(::symlink((temp / "a/b").c_str(), (temp / "a/last").c_str()), 0);
    temp.file("a/file");
    struct stat expected {};
    ASSERT_EQ(::stat((temp / "a/b").c_str(), &expected), 0);
    const int base = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(base, 0);

    for (int failure : {0, ENOSYS, EPERM}) {
        const BeneathOpener opener = openerWhoseOpenat2(failure);
        const Outcome nested = openBelow(opener, base, "a/b");
        EXPECT_TRUE(nested.opened) << failure;
        EXPECT_EQ(nested.inode, expected.st_ino) << failure;
        EXPECT_EQ(openBelow(opener, base, "link/b").error, ELOOP) << failure;
        EXPECT_EQ(openBelow(opener, base, "a/last").error, ELOOP) << failure;
        EXPECT_EQ(openBelow(opener, base, "a/file").error, ENOTDIR) << failure;
        EXPECT_EQ(openBelow(opener, base, "a/missing").error, ENOENT) << failure;
        EXPECT_EQ(openBelow(opener, base, "/a").error, EINVAL) << failure;
        EXPECT_EQ(openBelow(opener, base, "").error, EINVAL) << failure;
    }
    ::close(base);
}

// Another refusal of openat2 is the answer: the opener does not try another way.
TEST(BeneathOpener, OtherFailuresOfOpenat2AreReturned) {
    TempFolder temp;
    temp.folder("a");
    temp.folder("a/b");
    const int base = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(openBelow(openerWhoseOpenat2(EACCES), base, "a/b").error, EACCES);
    ::close(base);
}

// A way down longer than the system's path limit is opened in pieces.
TEST(BeneathOpener, OpensPathsPastThePathLimit) {
    TempFolder temp;
    const std::string deep = deepFolder(temp.path(), 9000);
    const std::string below = deep.substr(temp.path().size() + 1);
    const int base = ::open(temp.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int failure : {0, ENOSYS}) EXPECT_TRUE(openBelow(openerWhoseOpenat2(failure), base, below).opened) << failure;
    ::close(base);
}
