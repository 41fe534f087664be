/*
 * Turns a folder tree into albums and assets by walking it once, on the first call that needs it,
 * and answering later calls from what that walk kept. Folders are listed on several threads, but
 * their entries are taken one folder after another on the walking thread, which alone fills the
 * ids, facts and albums. Facts run parallel to the ids and an album is a range of positions in
 * them, so an id and its facts must be added together and a folder's assets without a break. The
 * source holds only the folder, the lister and the type database, and passes them to a new fetch.
 */
#include "Ellesmoor/photos/PicturesFolderSource.h"

#include <algorithm>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/Utf8.h"

namespace Ellesmoor {

namespace {

using Tarnwick::EntryKind;
using Tarnwick::FinalLink;
using Tarnwick::ListedEntries;
using Tarnwick::ListedEntry;

// The media type files of a name's extension have: image, video, or unknown for anything else.
class MediaTypes {
public:
    explicit MediaTypes(const Tarnwick::TypeDatabase& types) : types_(types) {}

    // Only the part after the last dot counts: "a.tar.png" is looked up as "png", while "README",
    // ".png" and "photo." have no extension and are unknown. Case is not folded here, so "JPG" and
    // "jpg" are two entries of the cache.
    PhotosMediaType of(std::string_view name) {
        const size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return PhotosMediaType::unknown;
        const std::string_view extension = name.substr(dot + 1);
        // Unknown results are cached too, so an extension costs one database lookup per fetch. The
        // cache has no lock: it may be used from the walking thread only, not from the listing
        // tasks.
        if (const auto known = known_.find(extension); known != known_.end()) return known->second;
        return known_.emplace(std::string(extension), lookUp(extension)).first->second;
    }

private:
    // Lets the map be searched with a view into the file name, without building a string for each
    // file.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    PhotosMediaType lookUp(std::string_view extension) const {
        const std::optional<std::string> type = types_.declaredType(extension);
        if (!type) return PhotosMediaType::unknown;
        // Image is tested first, so a type that conforms to both counts as an image.
        if (types_.conforms(*type, Tarnwick::TypeConformance::image)) return PhotosMediaType::image;
        if (types_.conforms(*type, Tarnwick::TypeConformance::movie)) return PhotosMediaType::video;
        return PhotosMediaType::unknown;
    }

    const Tarnwick::TypeDatabase& types_;
    std::unordered_map<std::string, PhotosMediaType, Hash, std::equal_to<>> known_;
};

struct AssetFacts {
    PhotosMediaType mediaType;
    std::optional<uint64_t> size;          // none when the file could not be read
    std::optional<int64_t> modifiedSeconds;
};

// A range of positions in the fetch's ids: with "a/1.jpg", "a/2.jpg" and "b/3.png", album "b" has
// firstAsset 2 and assetCount 1.
struct Album {
    std::string id;
    std::string title;
    size_t firstAsset;
    size_t assetCount;
};

// One walk of the folder, made during the album pass and read during the asset pass.
class FolderFetch final : public AssetFetch {
public:
    FolderFetch(std::string root, std::shared_ptr<const Tarnwick::DirectoryLister> lister,
                std::shared_ptr<const Tarnwick::TypeDatabase> types, std::stop_token stop)
        : root_(std::move(root)), lister_(std::move(lister)), types_(std::move(types)), mediaTypes_(*types_),
          stop_(std::move(stop)) {}

    // The ids are handed out as a view into this fetch, which no longer changes after the walk; it
    // must not be used once the fetch is gone.
    void forEachAlbum(const std::function<void(const SourceAlbum&)>& each) override {
        walkOnce();
        for (const Album& album : albums_)
            each(SourceAlbum{album.id, album.title, std::span(ids_).subspan(album.firstAsset, album.assetCount)});
    }

    int64_t assetCount() override {
        walkOnce();
        return static_cast<int64_t>(ids_.size());
    }

    void forEachAsset(const std::function<bool(const SourceAsset&, int64_t index)>& each) override {
        walkOnce();
        for (size_t index = 0; index < ids_.size(); ++index) {
            const AssetFacts& facts = facts_[index];
            AssetResource resource;
            // Tested for presence, not for zero: an empty file reports a size of 0, an unreadable
            // one reports none.
            if (facts.size) resource.dataSize = ResourceNumber(std::in_place_type<uint64_t>, *facts.size);
            // The asset refers to a resource that lives for this turn of the loop only, so the
            // callback must copy what it wants to keep.
            const SourceAsset asset{ids_[index], facts.mediaType, 0, facts.modifiedSeconds, std::span(&resource, 1)};
            if (!each(asset, static_cast<int64_t>(index))) return;
        }
    }

private:
    // Folder by folder, a level of the tree at a time: the folders of a level are listed on several
    // threads, then taken in order, so the walk's order does not depend on which listing ends first.
    void walkOnce() {
        // The flag is set before the walk, so a walk that was stopped is not resumed: later passes
        // see what it had gathered. There is no lock, so one fetch must not be used from two
        // threads at once.
        if (walked_) return;
        walked_ = true;
        Tarnwick::WorkTeam team(listingHelpers());
        std::vector<std::string> level{""}; // relative paths; "" is the library's own folder
        std::vector<ListedEntries> listings;
        // Not a vector of bool, which packs neighbours into shared bytes: the tasks write
        // neighbouring elements at the same time.
        std::vector<char> listed;
        while (!level.empty()) {
            std::vector<std::string> next;
            for (size_t first = 0; first < level.size(); first += batchSize) {
                // Looked at between batches, so a stop waits for the batch in hand. Folders
                // already taken stay whole, with their albums.
                if (stop_.stop_requested()) return;
                // A level of 600 folders is taken as 256, 256 and 88.
                const std::span batch = std::span(level).subspan(first, std::min(batchSize, level.size() - first));
                listings.resize(batch.size());
                // The listings are reused from batch to batch, so this mark alone tells a fresh
                // listing from what an earlier batch left in the slot.
                listed.assign(batch.size(), 0);
                // Each task writes only to its own two slots, so no lock is needed.
                team.run(batch.size(), [&](size_t i) { listed[i] = list(batch[i], listings[i]); });
                for (size_t i = 0; i < batch.size(); ++i)
                    if (listed[i]) addFolder(batch[i], listings[i], next);
            }
            level = std::move(next);
        }
    }

    bool list(const std::string& relative, ListedEntries& into) const {
        // The library's own folder may be a link, as a scan's root may; nothing below it is followed.
        if (relative.empty()) return lister_->listInto(root_, FinalLink::follow, into).has_value();
        // What was a folder when its parent was listed may have become a link since; refusing it
        // keeps the walk inside the library.
        return lister_->listInto(root_ + "/" + relative, FinalLink::refuse, into).has_value();
    }

    static size_t listingHelpers() {
        // The processor count may be reported as 0 when it is unknown. Taking at least 1 keeps the
        // subtraction from wrapping: 0 gives 0 helpers, 4 gives 3 and 16 gives 7.
        const size_t processors = std::max(1u, std::thread::hardware_concurrency());
        return std::min<size_t>(processors, 8) - 1;
    }

    // Folders listed before their entries are taken: bounds what waits in memory at once.
    static constexpr size_t batchSize = 256;

    void addFolder(const std::string& relative, const ListedEntries& entries, std::vector<std::string>& pending) {
        const size_t firstAsset = ids_.size();
        const std::string prefix = relative.empty() ? std::string() : relative + "/";
        for (const ListedEntry& entry : entries) {
            const Tarnwick::RawEntry* raw = entry.raw();
            const std::string& name = raw ? raw->name : entry.failure()->name;
            // Hidden folders are dropped before they can be queued, so nothing below them is
            // walked either.
            if (name.empty() || name.front() == '.') continue;
            if (raw && raw->kind == EntryKind::directory) {
                pending.push_back(prefix + name);
                continue;
            }
            if (raw && raw->kind != EntryKind::file) continue; // links, pipes, devices
            // An entry that failed to be read has no kind to test and gets here on its name alone.
            const PhotosMediaType mediaType = mediaTypes_.of(name);
            if (mediaType == PhotosMediaType::unknown) continue;
            ids_.push_back(prefix + name);
            // A file that could not be read after it was listed (it vanished, say) is still there
            // as far as the listing knows: its size is unknown.
            facts_.push_back(raw ? AssetFacts{mediaType, raw->dataLength, raw->modified.seconds}
                                 : AssetFacts{mediaType, std::nullopt, std::nullopt});
        }
        // Assets at the top stay in the ids and are counted, though no album covers them. A folder
        // that holds only subfolders has added nothing and is no album.
        if (relative.empty() || ids_.size() == firstAsset) return; // the library's top is no album
        // "2021/Rome" is titled "Rome", and "2021", without a slash, keeps its whole path as
        // title.
        const size_t slash = relative.rfind('/');
        const std::string_view name = slash == std::string::npos ? std::string_view(relative)
                                                                 : std::string_view(relative).substr(slash + 1);
        albums_.push_back(Album{relative, Tarnwick::text::repairedUtf8(name), firstAsset, ids_.size() - firstAsset});
    }

    std::string root_;
    std::shared_ptr<const Tarnwick::DirectoryLister> lister_;
    // Must stay declared before the media types, which keep a reference to the database: members
    // are made in this order and destroyed in reverse.
    std::shared_ptr<const Tarnwick::TypeDatabase> types_;
    MediaTypes mediaTypes_;
    std::stop_token stop_;
    bool walked_ = false;
    std::vector<std::string> ids_;
    std::vector<AssetFacts> facts_;
    std::vector<Album> albums_;
};

} // namespace

PicturesFolderSource::PicturesFolderSource(std::string folder, std::shared_ptr<const Tarnwick::DirectoryLister> lister,
                                           std::shared_ptr<const Tarnwick::TypeDatabase> types)
    : folder_(std::move(folder)), lister_(std::move(lister)), types_(std::move(types)) {}

std::shared_ptr<PicturesFolderSource> PicturesFolderSource::standard() {
    return std::make_shared<PicturesFolderSource>(picturesFolder(Tarnwick::XdgEnvironment::current()),
                                                  Tarnwick::AdaptiveLister::standard(),
                                                  Tarnwick::SharedMimeDatabase::installed());
}

std::string PicturesFolderSource::picturesFolder(const Tarnwick::XdgEnvironment& environment) {
    if (auto named = environment.userDirectory("XDG_PICTURES_DIR")) return std::move(*named);
    return environment.home() + "/Pictures";
}

PhotosAuthorizationStatus PicturesFolderSource::authorizationStatus() const {
    const Tarnwick::Listing listing = lister_->list(folder_, FinalLink::follow);
    // Only a refusal counts as denied; any other failure to list leaves the library authorized and
    // simply empty.
    if (!listing && listing.error().kind == Tarnwick::ListingError::Kind::permissionDenied)
        return PhotosAuthorizationStatus::denied;
    return PhotosAuthorizationStatus::authorized;
}

PhotosAuthorizationStatus PicturesFolderSource::requestAuthorization() const { return authorizationStatus(); }

std::unique_ptr<AssetFetch> PicturesFolderSource::fetch(std::stop_token stop) const {
    // Nothing is read yet. The fetch shares the lister and the database, so it may outlive this
    // source.
    return std::make_unique<FolderFetch>(folder_, lister_, types_, std::move(stop));
}

} // namespace Ellesmoor
