// velorin-open --dry-run open|reveal|terminal PATH…: what the workspace would hand the desktop for
// each path, written as one line, without starting anything.
//
//   open url=<url>
//   reveal uris=<uri> <uri> …
//   terminal program=<absolute path found|none> cwd_hex=<hex of the folder's bytes>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <QCoreApplication>

#include "Sondrel/shell/system/SystemWorkspace.h"

namespace {

// Shows what SystemWorkspace answers for paths: file URLs, or the terminal program beside the hex
// of each folder's bytes. main checks the flag and the action, then prints to standard output. A
// wrong call goes through usage, whose 2 becomes the exit status.
int usage() {
    std::fputs("usage: velorin-open --dry-run open|reveal|terminal PATH...\n", stderr);
    return 2;
}

// Two lowercase digits per byte, high half first: "/a" gives 2f61. A newline or a non-UTF-8 byte
// in a path so cannot break the output line.
std::string hexOf(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char raw : bytes) {
        // Where char is signed, a byte such as 0xC3 is negative and would index before the digits.
        const auto byte = static_cast<unsigned char>(raw);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Flag, action and at least one path; the size is tested first so that the indexing below
    // stays in range.
    if (arguments.size() < 3 || arguments[0] != "--dry-run") return usage();
    const std::string& action = arguments[1];
    const std::vector<std::string> paths(arguments.begin() + 2, arguments.end());
    using Sondrel::SystemWorkspace;
    if (action == "open") {
        for (const std::string& path : paths) std::printf("open url=%s\n", SystemWorkspace::fileUrl(path).constData());
    } else if (action == "reveal") {
        std::string line = "reveal uris=";
        for (std::size_t index = 0; index < paths.size(); ++index)
            line += (index > 0 ? " " : "") + SystemWorkspace::fileUrl(paths[index]).toStdString();
        std::printf("%s\n", line.c_str());
    } else if (action == "terminal") {
        SystemWorkspace workspace;
        // Looked up once, as the program does not depend on the path.
        const std::optional<std::string> program = workspace.programFor(std::string(SystemWorkspace::terminalIdentifier));
        for (const std::string& path : paths)
            std::printf("terminal program=%s cwd_hex=%s\n", program ? program->c_str() : "none", hexOf(path).c_str());
    } else {
        return usage();
    }
    return 0;
}
