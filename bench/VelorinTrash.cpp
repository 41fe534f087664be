// Moves each path to the desktop's Trash as the Bin does, and says what became of it.
//
//   velorin-trash PATH…
//
// Per path `moved<TAB><path><TAB><path in the Trash>` (followed by `<TAB>replaced` when something else
// went in its place, `<TAB>holds-drive` when that is or holds a mount point and could not go back) or
// `failed<TAB><path><TAB><reason>`, bytes
// escaped as \xNN; last `result moved=<n> failed=<n> seconds=<s>`. The identity each move insists on
// is read with lstat right before it, as the scan would have recorded it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "EscapedBytes.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/FreedesktopTrash.h"

using namespace Tarnwick;

namespace {

std::string absolutePath(const char* given) {
    if (given[0] == '/') return given;
    char* working = ::getcwd(nullptr, 0);
    std::string path = working ? working : "";
    std::free(working);
    return path + "/" + given;
}

EntryKind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::directory;
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISLNK(mode)) return EntryKind::symlink;
    return EntryKind::special;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velorin-trash PATH...\n");
        return 2;
    }
    const FreedesktopTrash trash = FreedesktopTrash::current();
    int moved = 0;
    int failed = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 1; i < argc; ++i) {
        const std::string path = absolutePath(argv[i]);
        struct stat status {};
        std::string outcome;
        if (::lstat(path.c_str(), &status) != 0) {
            outcome = "failed\t" + escapedBytes(path) + "\t" + escapedBytes(std::strerror(errno));
            ++failed;
        } else {
            const auto result = trash.move(path, {encodedDevice(status.st_dev), status.st_ino}, kindOf(status.st_mode));
            if (result) {
                outcome = "moved\t" + escapedBytes(path) + "\t" + escapedBytes(result->path);
                if (result->holdsDrive) outcome += "\tholds-drive";
                else if (result->replaced) outcome += "\treplaced";
                ++moved;
            } else {
                outcome = "failed\t" + escapedBytes(path) + "\t" + escapedBytes(result.error().reason);
                ++failed;
            }
        }
        std::printf("%s\n", outcome.c_str());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("result moved=%d failed=%d seconds=%.3f\n", moved, failed, seconds);
    return failed == 0 ? 0 : 1;
}
