/*
 * Lists a folder by opening it, reading batches of records through `calls.bulk` until a batch is
 * empty, and having the parser turn them into entries. Attributes the parser reports as missing
 * are filled in by `repair`, relative to the open folder. list and listInto start from a path,
 * listAt may start from an open folder above; all three end in listOpen. After the last batch a
 * final pass asks for clone IDs. A failure of the listing as a whole leaves no entries, while
 * trouble with one item becomes a failed entry.
 */
#include "Tarnwick/scan/BulkAttributeLister.h"

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/ResourceFork.h"
#include "Tarnwick/scan/BulkAttributeParser.h"
#include "Tarnwick/scan/ListingRetry.h"
#include "Tarnwick/scan/RefusedLink.h"

namespace Tarnwick {

namespace {

using Missing = BulkAttributeParser::Missing;

constexpr size_t longPathBytes = 1000;
constexpr int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Owns a descriptor for one scope, so that every return closes it. Copies are forbidden because
// each would close the same number, which by then may belong to another file.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { ::close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Why a folder could not be opened. One refused because a link now stands in its place is a
// folder that is no longer there.
ListingError openError(int number, bool refuseLink, int base, const char* path) {
    if (refuseLink && isRefusedLink(number, base, path)) return ListingError::vanished();
    return ListingError::fromErrno(number);
}

std::string joined(std::string_view folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// The listed folder's own device, read once and only when a repair needs it.
class FolderDevice {
public:
    explicit FolderDevice(int directory) : directory_(directory) {}

    // known_ is set only after a successful read, so a failure is not remembered and the next call
    // tries again.
    std::expected<int32_t, ListingError> get() {
        if (!known_) {
            struct stat status;
            if (retryingInterrupts([&] { return ::fstat(directory_, &status); }) != 0)
                return std::unexpected(ListingError::fromErrno(errno));
            device_ = encodedDevice(status.st_dev);
            known_ = true;
        }
        return device_;
    }

private:
    int directory_;
    int32_t device_ = 0;
    bool known_ = false;
};

// Fills in what the file system left out with one status call; the entry may become failed.
// Fails only when the listed folder's own device cannot be read.
std::expected<void, ListingError> repair(ListedEntry& entry, Missing missing, int directory,
                                         std::string_view folderPath, FolderDevice& folderDevice) {
    // The entry must hold a RawEntry here; a failed one has none to repair.
    RawEntry& raw = *entry.raw();
    // Replacing the entry destroys the RawEntry that `raw` refers to, so each use of this returns
    // at once. The name is moved out first, so that the failed entry still carries it.
    const auto fail = [&](ListingError error) { entry = ListedEntry::failed(std::move(raw.name), error); };
    struct stat status;
    if (retryingInterrupts([&] { return ::fstatat(directory, raw.name.c_str(), &status, AT_SYMLINK_NOFOLLOW); }) != 0) {
        fail(ListingError::fromErrno(errno));
        return {};
    }
    const uint64_t size = status.st_size < 0 ? 0 : static_cast<uint64_t>(status.st_size);
    if (missing.contains(Missing::linkCount)) raw.linkCount = static_cast<uint32_t>(status.st_nlink);
    if (missing.contains(Missing::dataLength)) raw.dataLength = size;
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    if (missing.contains(Missing::allocatedSize)) raw.allocatedSize = static_cast<uint64_t>(status.st_blocks) * 512;
    if (missing.contains(Missing::totalSize)) {
        // The total covers data and resource fork: 1000 bytes of data and a fork of 200 give 1200.
        // Without a fork size the entry fails rather than show too small a total.
        const std::optional<uint64_t> forkSize = resourceForkSize(joined(folderPath, raw.name));
        if (!forkSize) {
            fail(ListingError::other(ENODATA));
            return {};
        }
        raw.logicalSize = size + *forkSize;
    }
    if (missing.contains(Missing::flags)) {
        // Linux keeps no dataless or firmlink flags: every item is local.
        raw.isFirmlink = false;
        raw.residency = Residency::local;
    }
    // A folder on another device than the listed one counts as a mount point. If the listed
    // folder's own device cannot be read, no subfolder can be judged, so that ends the whole
    // listing and not just this entry.
    if (missing.contains(Missing::mountStatus) && raw.kind == EntryKind::directory) {
        auto device = folderDevice.get();
        if (!device) return std::unexpected(device.error());
        raw.isMountPoint = encodedDevice(status.st_dev) != *device;
    }
    return {};
}

// Makes room for `count` more entries: exactly that many for a folder's first batch into new room
// (usually its only batch), and at least doubling after that. No record is shorter than a folder's
// fixed part, so a count beyond what the buffer can hold is not believed.
void reserveFor(ListedEntries& entries, int32_t count, size_t bufferSize) {
    const size_t most = bufferSize / BulkAttributeLayout::directoryFixedSize + 1; // + the malformed-batch entry
    const size_t wanted = entries.size() + std::min(static_cast<size_t>(count), most);
    // With 100 entries in a capacity of 100 and 10 more to come, 110 are wanted and 200 reserved.
    if (wanted <= entries.capacity()) return;
    entries.reserve(std::max(wanted, 2 * entries.capacity()));
}

// The reply buffer of this thread, reused across listings so a folder costs no allocation.
std::span<std::byte> replyBuffer(size_t size) {
    // The buffer only grows and each thread has its own, so parallel listings do not overwrite
    // each other. A later call asking for more on the same thread frees the old buffer, and spans
    // from earlier calls dangle.
    thread_local std::unique_ptr<std::byte[]> buffer;
    thread_local size_t capacity = 0;
    if (capacity < size) {
        buffer = std::make_unique_for_overwrite<std::byte[]>(size); // pages are touched only as records need them
        capacity = size;
    }
    return {buffer.get(), size};
}

} // namespace

// With a limit of 10, "/usr/local/lib" gives "usr/local" (9 bytes) and "lib", as adding "/lib"
// would make 13. Leading, doubled and trailing slashes yield empty components and are dropped, so
// the pieces are relative and must be opened one below the other.
std::vector<std::string> BulkAttributeLister::pathChunks(std::string_view path, size_t limit) {
    std::vector<std::string> chunks;
    std::string piece;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        if (piece.empty()) {
            piece = component;
        } else if (piece.size() + 1 + component.size() < limit) {
            piece += '/';
            piece += component;
        } else {
            chunks.push_back(std::move(piece));
            piece = component;
        }
    }
    if (!piece.empty()) chunks.push_back(std::move(piece));
    return chunks;
}

std::expected<int, ListingError> BulkAttributeLister::openDirectory(const std::string& path,
                                                                    FinalLink finalLink) const {
    const bool refuseLink = finalLink == FinalLink::refuse;
    // O_NOFOLLOW concerns the last component only; links further up the path are followed.
    const int finalFlags = directoryFlags | (refuseLink ? O_NOFOLLOW : 0);
    if (path.size() < longPathBytes) {
        const int fd = retryingInterrupts([&] { return calls.open(path, finalFlags); });
        if (fd < 0) return std::unexpected(openError(errno, refuseLink, AT_FDCWD, path.c_str()));
        return fd;
    }
    // The pieces are opened from "/", so a long relative path would lead to the wrong folder.
    if (path.front() != '/') return std::unexpected(ListingError::other(EINVAL));
    int fd = retryingInterrupts([&] { return calls.open("/", directoryFlags); });
    if (fd < 0) return std::unexpected(ListingError::fromErrno(errno));
    const std::vector<std::string> chunks = pathChunks(path, longPathBytes);
    // Holds on to one folder at a time: each piece is opened from the folder before, which is then
    // closed. Only the last piece gets the caller's link rule. A path of slashes alone has no
    // pieces, and the descriptor of "/" is returned.
    for (size_t index = 0; index < chunks.size(); ++index) {
        const bool last = index + 1 == chunks.size();
        const int flags = last ? finalFlags : directoryFlags;
        const int next = retryingInterrupts([&] { return ::openat(fd, chunks[index].c_str(), flags); });
        std::optional<ListingError> failure;
        // Worked out before the close, which could change errno and takes away the folder the link
        // test starts from.
        if (next < 0) failure = openError(errno, last && refuseLink, fd, chunks[index].c_str());
        ::close(fd);
        if (failure) return std::unexpected(*failure);
        fd = next;
    }
    return fd;
}

Listing BulkAttributeLister::list(const std::string& path, FinalLink finalLink) const {
    ListedEntries entries;
    if (auto listed = listInto(path, finalLink, entries); !listed) return std::unexpected(listed.error());
    return entries.take();
}

std::expected<int, ListingError> BulkAttributeLister::openDirectory(const FolderLocation& folder) const {
    if (!folder.base || folder.belowBase.empty()) return openDirectory(std::string(folder.path), folder.finalLink);
    const int base = folder.base->descriptor();
    const std::string below(folder.belowBase);
    // One name is opened directly; a longer way down without following any link on it.
    const bool oneName = below.find('/') == std::string::npos;
    const int fd = oneName ? retryingInterrupts([&] {
        return ::openat(base, below.c_str(), directoryFlags | O_NOFOLLOW);
    })
                           : beneath.open(base, below);
    if (fd >= 0) return fd;
    const int error = errno;
    // A link met on the way down stands where a folder was listed: that folder is gone.
    if (!oneName && error == ELOOP) return std::unexpected(ListingError::vanished());
    // The single name was opened with O_NOFOLLOW, so a link in its place has to count as refused.
    return std::unexpected(openError(error, true, base, below.c_str()));
}

std::expected<void, ListingError> BulkAttributeLister::listInto(const std::string& path, FinalLink finalLink,
                                                                ListedEntries& entries) const {
    entries.clear();
    auto opened = openDirectory(path, finalLink);
    if (!opened) return std::unexpected(opened.error());
    const Descriptor directory(*opened);
    return listOpen(directory.get(), path, entries);
}

std::expected<void, ListingError> BulkAttributeLister::listAt(const FolderLocation& folder, ListedEntries& entries,
                                                              std::shared_ptr<const FolderHandle>* handle) const {
    entries.clear();
    auto opened = openDirectory(folder);
    if (!opened) return std::unexpected(opened.error());
    if (!handle) {
        const Descriptor directory(*opened);
        return listOpen(directory.get(), folder.path, entries);
    }
    // Kept open for the caller, who opens the folders below it from there.
    auto kept = std::make_shared<const FolderHandle>(*opened);
    auto listed = listOpen(kept->descriptor(), folder.path, entries);
    // The caller's handle is set only once the listing succeeded; after a failure it keeps its old
    // value.
    if (listed) *handle = std::move(kept);
    return listed;
}

std::expected<void, ListingError> BulkAttributeLister::listOpen(int directory, std::string_view path,
                                                                ListedEntries& entries) const {
    FolderDevice folderDevice(directory);
    const std::span<std::byte> buffer = replyBuffer(bufferSize);
    const auto fail = [&](ListingError error) {
        entries.clear();
        return std::unexpected(error);
    };

    for (;;) {
        const int32_t count = retryingInterrupts([&] {
            return calls.bulk(directory, BulkAttributeLayout::listingRequest, buffer.data(), buffer.size(),
                              BulkAttributeLayout::listingOptions);
        });
        if (count == 0) break;
        if (count < 0) {
            const int error = errno;
            // Either number is taken as a refusal of the bulk call itself, which AdaptiveLister
            // answers by using its fallback. `fail` also drops the entries of earlier batches, so
            // no partial listing is left.
            if (error == EINVAL || error == ENOTSUP) return fail(ListingError::unsupported());
            return fail(ListingError::fromErrno(error));
        }
        reserveFor(entries, count, buffer.size());
        std::optional<ListingError> failure;
        // Returns false only after setting `failure`, which is read without a test once the parser
        // gives up.
        const auto fillIn = [&](ListedEntry& entry, Missing missing) {
            auto repaired = repair(entry, missing, directory, path, folderDevice);
            if (!repaired) failure = repaired.error();
            return !failure;
        };
        if (!BulkAttributeParser::appendEntries(buffer, count, entries, fillIn)) return fail(*failure);
    }

    // Failed entries, folders and links are skipped, and so are files whose sharing is unknown: an
    // empty optional differs from true just as false does.
    for (ListedEntry& entry : entries) {
        RawEntry* raw = entry.raw();
        if (!raw || raw->kind != EntryKind::file || raw->mayShareStorage != true) continue;
        raw->fullCloneID = calls.fullCloneID(directory, raw->name);
    }
    return {};
}

} // namespace Tarnwick
