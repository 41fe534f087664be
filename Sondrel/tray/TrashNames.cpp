/*
 * Gathers the names under which Trash folders know their items, and picks the Trash folders that
 * matter for a scanned path. trashFoldersFor gives the folder list that trashNames can then read.
 * For each folder the stored names come first, then the original names decoded from the info
 * files, all merged into one set, so a duplicate name costs nothing. A folder or info file that
 * cannot be opened adds no names and does not stop the rest.
 */
#include "Sondrel/tray/TrashNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "Tarnwick/platform/FreedesktopTrash.h"

namespace Sondrel {

namespace {

constexpr size_t infoLimit = 64 * 1024;

// The entries of a folder, up to `limit`.
std::vector<std::string> entriesOf(int parent, const char* name, size_t limit) {
    std::vector<std::string> names;
    // O_NOFOLLOW makes the open fail when the last name is a link, so a listing never leads to
    // another folder through it.
    const int descriptor = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return names;
    DIR* folder = fdopendir(descriptor);
    if (!folder) {
        // On success the stream owns the descriptor and closedir closes it; only a failed
        // fdopendir leaves it to be closed here.
        close(descriptor);
        return names;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        if (names.size() >= limit) break;
        names.emplace_back(entryName);
    }
    closedir(folder);
    return names;
}

// The decoded Path= of one info file; nothing for anything that is not a small regular file of the form.
std::optional<std::string> infoPath(int infoFolder, const std::string& name) {
    // O_NONBLOCK keeps a named pipe from blocking the open; the type and size are then checked on
    // the open descriptor, so they belong to the very file that is read.
    const int descriptor = openat(infoFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    struct stat status{};
    std::string text;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 && size_t(status.st_size) <= infoLimit) {
        text.resize(size_t(status.st_size));
        const ssize_t got = pread(descriptor, text.data(), text.size(), 0);
        // Cuts the text to the bytes really read; a failed read leaves it empty, and so no path is
        // found.
        text.resize(got > 0 ? size_t(got) : 0);
    }
    close(descriptor);
    size_t line = 0;
    while (line < text.size()) {
        size_t end = text.find('\n', line);
        if (end == std::string::npos) end = text.size();
        const std::string_view current(text.data() + line, end - line);
        if (current.starts_with("Path=")) return Tarnwick::FreedesktopTrash::percentDecoded(current.substr(5));
        line = end + 1;
    }
    return std::nullopt;
}

std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

std::set<std::string> trashNames(const std::vector<std::string>& trashFolders, size_t limit) {
    std::set<std::string> names;
    for (const std::string& trash : trashFolders) {
        for (std::string& name : entriesOf(AT_FDCWD, (trash + "/files").c_str(), limit)) names.insert(std::move(name));
        const int info = open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (info < 0) continue;
        // Opening "." gives the listing its own descriptor, so `info` stays open for infoPath.
        for (const std::string& entry : entriesOf(info, ".", limit)) {
            if (!entry.ends_with(".trashinfo")) continue;
            if (const std::optional<std::string> path = infoPath(info, entry); path && !path->empty())
                names.insert(lastComponent(*path));
        }
        close(info);
    }
    return names;
}

std::vector<std::string> trashFoldersFor(const std::string& scannedPath) {
    const Tarnwick::FreedesktopTrash trash = Tarnwick::FreedesktopTrash::current();
    const std::optional<std::string> home = trash.homeTrash();
    // The drive's own Trash folders: those whose drive top holds the scanned path, the deepest top.
    std::string best;
    std::vector<std::string> drive;
    for (const std::string& folder : trash.trashFolders()) {
        if (home && folder == *home) continue;
        const size_t slash = folder.rfind('/');
        // The drive's top is what precedes the Trash folder: "/mnt/a/.Trash-1000" and
        // "/mnt/a/.Trash/1000" both give "/mnt/a".
        std::string top = slash == 0 ? "/" : folder.substr(0, slash);
        if (top.ends_with("/.Trash")) top.resize(top.size() - 7); // ".Trash/<uid>"
        if (top.empty()) top = "/";
        const bool holds = top == "/" || scannedPath == top || scannedPath.starts_with(top + "/");
        if (!holds || top.size() < best.size()) continue;
        // A deeper top replaces the folders kept so far, while an equal one adds to them, so a
        // drive's two Trash forms are both kept.
        if (top.size() > best.size()) drive.clear();
        best = top;
        drive.push_back(folder);
    }
    std::vector<std::string> folders;
    if (home) folders.push_back(*home);
    folders.insert(folders.end(), drive.begin(), drive.end());
    return folders;
}

} // namespace Sondrel
