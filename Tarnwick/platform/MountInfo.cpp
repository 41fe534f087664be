/*
 * Turns the kernel's mount table into entries and answers questions about them. readMountInfo
 * collects the text and hands it to parseMountInfo, which splits each line into fields before any
 * escape is decoded, so that a decoded space cannot pass for a separator. pathInFileSystem and
 * pathThroughMount translate a path between a mount's mount point and its root, using the same
 * prefix check and rebasing step with the roles swapped. The classifiers at the end compare a type
 * name with fixed lists.
 */
#include "Tarnwick/platform/MountInfo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>

#include <fcntl.h>
#include <unistd.h>

namespace Tarnwick {

namespace {

constexpr size_t maxMountInfoBytes = 16 * 1024 * 1024;

// Fields are separated by exactly one space; an empty field (a mount with an empty source) stays
// in its place.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    // The views point into `line`. Two spaces in a row give an empty field between them, and an
    // empty line gives one empty field, so the result has at least one element.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        if (end == line.size()) return fields;
        start = end + 1;
    }
}

// The whole text has to be the number: an empty text, "12x" or a value too large for Int gives
// nothing.
template <class Int>
std::optional<Int> number(std::string_view text) {
    Int value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<MountInfoEntry> parseLine(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    // id parent major:minor root mount-point options [optional fields...] - fstype source super-options
    const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // Six fields must come before the "-" and two after it, which keeps fields[0] to fields[5],
    // separator[1] and separator[2] in range below.
    if (separator == fields.end() || separator - fields.begin() < 6 || fields.end() - separator < 3) return std::nullopt;
    const auto id = number<int32_t>(fields[0]);
    const auto parent = number<int32_t>(fields[1]);
    const size_t colon = fields[2].find(':');
    if (!id || !parent || colon == std::string_view::npos) return std::nullopt;
    const auto major = number<uint32_t>(fields[2].substr(0, colon));
    const auto minor = number<uint32_t>(fields[2].substr(colon + 1));
    if (!major || !minor) return std::nullopt;
    // An empty source is accepted, but an entry without root, mount point or type is dropped.
    if (fields[3].empty() || fields[4].empty() || separator[1].empty()) return std::nullopt;
    return MountInfoEntry{
        .mountID = *id,
        .parentID = *parent,
        .major = *major,
        .minor = *minor,
        .root = decodedMountField(fields[3]),
        .mountPoint = decodedMountField(fields[4]),
        .options = std::string(fields[5]),
        .fsType = decodedMountField(separator[1]),
        .source = decodedMountField(separator[2]),
    };
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

} // namespace

std::string decodedMountField(std::string_view field) {
    std::string decoded;
    decoded.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within a byte: "\134" gives 1*64 + 3*8 + 4 =
        // 92, a backslash. That backslash is not read again as the start of an escape, and an
        // incomplete escape is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' && isOctal(field[i + 2]) &&
            isOctal(field[i + 3])) {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

std::vector<MountInfoEntry> parseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (auto entry = parseLine(text.substr(start, end - start))) entries.push_back(std::move(*entry));
        // After a last line without a newline this goes one past the end, which stops the loop.
        start = end + 1;
    }
    return entries;
}

namespace {

// `path` is `folder` or lies inside it.
bool isAtOrBelow(std::string_view path, std::string_view folder) {
    // The slash test keeps /srv2 from counting as inside /srv.
    return folder == "/" || path == folder || (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// `path` (at or below `from`) seen from `to` instead.
std::string rebased(std::string_view path, std::string_view from, std::string_view to) {
    // Skips `from` and the slash after it; when `path` equals `from` there is no such slash, and
    // the min keeps substr in range.
    const std::string_view rest = from == "/" ? path.substr(1) : path.substr(std::min(path.size(), from.size() + 1));
    if (rest.empty()) return std::string(to);
    // A `to` of "/" is emptied first, so that "x" becomes "/x" and not "//x".
    std::string result(to == "/" ? std::string_view() : to);
    result += '/';
    result += rest;
    return result;
}

} // namespace

std::optional<std::string> pathInFileSystem(const MountInfoEntry& mount, std::string_view path) {
    if (!path.starts_with('/') || !isAtOrBelow(path, mount.mountPoint)) return std::nullopt;
    return rebased(path, mount.mountPoint, mount.root);
}

std::optional<std::string> pathThroughMount(const MountInfoEntry& mount, std::string_view inside) {
    if (!inside.starts_with('/') || !isAtOrBelow(inside, mount.root)) return std::nullopt;
    return rebased(inside, mount.root, mount.mountPoint);
}

std::vector<MountInfoEntry> readMountInfo(const std::string& path) {
    // A kernel file reports no size; read until the end, capped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    std::array<char, 65536> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        // The chunk that would pass the cap is dropped whole. A read error ends the loop too, and
        // the text gathered so far is still parsed.
        if (got <= 0 || text.size() + static_cast<size_t>(got) > maxMountInfoBytes) break;
        text.append(chunk.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    return parseMountInfo(text);
}

bool isNetworkFileSystem(std::string_view fsType) {
    constexpr std::string_view network[] = {
        "nfs",  "nfs4",      "cifs",  "smb3",    "smbfs", "ncpfs",  "9p",     "ceph",   "afs",
        "coda", "glusterfs", "davfs", "lustre",  "sshfs", "rclone", "s3fs",   "gcsfuse",
    };
    // FUSE file systems carry their kind after "fuse." (fuse.sshfs, fuse.rclone, ...).
    constexpr std::string_view fusePrefix = "fuse.";
    // Only the local view is shortened: "fuse.sshfs" is looked up as "sshfs", so both spellings
    // match.
    if (fsType.starts_with(fusePrefix)) fsType.remove_prefix(fusePrefix.size());
    if (fsType == "davfs2") return true;
    return std::find(std::begin(network), std::end(network), fsType) != std::end(network);
}

bool keepsSnapshots(std::string_view fsType) {
    constexpr std::string_view keeping[] = {"btrfs", "zfs", "bcachefs", "nilfs2", "apfs"};
    return std::find(std::begin(keeping), std::end(keeping), fsType) != std::end(keeping);
}

bool isPseudoFileSystem(std::string_view fsType) {
    constexpr std::string_view pseudo[] = {
        "proc",      "sysfs",     "devtmpfs",   "devpts",   "tmpfs",   "ramfs",      "cgroup",   "cgroup2",
        "securityfs", "debugfs",  "tracefs",    "configfs", "fusectl", "mqueue",     "hugetlbfs", "pstore",
        "bpf",       "binfmt_misc", "autofs",   "efivarfs", "selinuxfs", "rpc_pipefs", "nsfs",     "squashfs",
        "overlay",   "nfsd",      "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs", "devfs", "none",
    };
    // The prefix counts here, unlike in isNetworkFileSystem: "fuse.portal" matches, but "portal"
    // does not.
    return std::find(std::begin(pseudo), std::end(pseudo), fsType) != std::end(pseudo);
}

} // namespace Tarnwick
