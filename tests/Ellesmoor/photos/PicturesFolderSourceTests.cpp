/*
 * Tests how a folder tree on disk is presented as a photo library, where subfolders become albums
 * and image and video files become assets. A tree is built in a temporary folder, or faked by a
 * small in-test lister when a failure can't be staged reliably on disk. A source is then put over
 * it and checked in two ways: by walking its fetch into sorted maps, or by running the estimator
 * over it and comparing totals. The temporary folder has to stay in scope while the source is
 * used, because the source is given only a path.
 */
#include "Ellesmoor/photos/PicturesFolderSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>

#include <gtest/gtest.h>

#include "Ellesmoor/photos/PhotosLibraryEstimator.h"
#include "Tarnwick/platform/SharedMimeDatabase.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/TempFolder.h"

using namespace Ellesmoor;
using Tarnwick::FinalLink;
using Tarnwick::ListedEntry;
using Tarnwick::Listing;
using Tarnwick::ListingError;

namespace {

// A few types by extension, exactly as the shared database files them.
struct FewTypes final : Tarnwick::TypeDatabase {
    // Keys are lower case and carry no dot, and the match is exact. The transparent std::less<> is
    // what lets find take a string_view without building a string first.
    std::optional<std::string> declaredType(std::string_view extension) const override {
        static const std::map<std::string, std::string, std::less<>> types{
            {"jpg", "image/jpeg"}, {"png", "image/png"}, {"gif", "image/gif"}, {"mp4", "video/mp4"},
            {"mov", "video/quicktime"}, {"mp3", "audio/mpeg"}, {"txt", "text/plain"}};
        const auto found = types.find(extension);
        if (found == types.end()) return std::nullopt;
        return found->second;
    }
    // Audio and text have a declared type but conform to neither kind, so song.mp3 and notes.txt
    // test a different case from no-extension, which has no type at all.
    bool conforms(std::string_view type, Tarnwick::TypeConformance kind) const override {
        if (kind == Tarnwick::TypeConformance::image) return type.starts_with("image/");
        if (kind == Tarnwick::TypeConformance::movie) return type.starts_with("video/");
        return false;
    }
};

// UTIME_OMIT leaves the access time alone. A failed ASSERT here returns only from this helper, so
// the calling test carries on with the wrong time but is still marked as failed.
void setModified(const std::string& path, int64_t seconds) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

constexpr int64_t mid2019 = 1'559'347'200;       // 2019-06-01 00:00 UTC
constexpr int64_t newYearsEve2020 = 1'609'453'800; // 2020-12-31 22:30 UTC: 2021 three hours east

// Five files should be found: 100 + 200 + 300 + 50 + 7 = 657 bytes. The decoys are mostly 1000
// bytes, so one that is counted by mistake shows up plainly in the totals. Changing a size or a
// time here means changing the figures in several tests.
struct Generated {
    TempFolder folder;
    // The checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    Generated() {
        setModified(folder.file("top.jpg", 100), mid2019);
        folder.folder("Trips");
        setModified(folder.file("Trips/beach.png", 200), mid2019);
        setModified(folder.file("Trips/clip.mp4", 300), newYearsEve2020);
        folder.file("Trips/notes.txt", 1000);
        folder.file("Trips/song.mp3", 1000);
        folder.file("Trips/.hidden.jpg", 1000);
        folder.file("Trips/no-extension", 1000);
        // Both names end in .jpg, so the extension alone would let them in; what excludes them is
        // being a link and a pipe. The link's target is relative and resolves inside Trips.
        EXPECT_EQ(::symlink("beach.png", (folder / "Trips/link.jpg").c_str()), 0);
        EXPECT_EQ(::mkfifo((folder / "Trips/pipe.jpg").c_str(), 0644), 0);
        folder.folder("Trips/2020");
        setModified(folder.file("Trips/2020/new.gif", 50), mid2019);
        folder.folder(".thumbnails");
        folder.file(".thumbnails/x.jpg", 1000);
        folder.folder("Documents");
        folder.file("Documents/readme.txt", 1000);
        // The byte 0xff is never valid in UTF-8. It checks that ids keep the raw bytes of the
        // path, while titles are made displayable.
        folder.folder("caf\xff");
        setModified(folder.file("caf\xff/pic.jpg", 7), mid2019);
        // A folder without photos or videos directly in it must not become an album; Documents
        // tests the same with a file of the wrong type.
        folder.folder("Empty");
        // Following this link would list the contents of Trips a second time under another album.
        EXPECT_EQ(::symlink((folder / "Trips").c_str(), (folder / "LinkedAlbum").c_str()), 0);
    }
};

std::shared_ptr<PicturesFolderSource> sourceAt(const std::string& folder) {
    return std::make_shared<PicturesFolderSource>(folder, Tarnwick::AdaptiveLister::standard(),
                                                  std::make_shared<FewTypes>());
}

// Everything is copied into owned strings and ordered maps, so a result stays valid after the
// fetch is gone and compares equal whatever order the folders were listed in.
struct Walk {
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> albums; // id → title, sorted assets
    std::map<std::string, std::tuple<PhotosMediaType, std::optional<uint64_t>, std::optional<int64_t>>> assets;
};

Walk walk(const AssetSource& source) {
    Walk result;
    const auto fetch = source.fetch({});
    fetch->forEachAlbum([&](const SourceAlbum& album) {
        std::vector<std::string> ids(album.assetIDs.begin(), album.assetIDs.end());
        // The order of assets within an album is not part of what is tested, so it is evened out
        // here.
        std::ranges::sort(ids);
        result.albums[std::string(album.id)] = {std::string(album.title.value_or("(none)")), ids};
    });
    int64_t expectedIndex = 0;
    fetch->forEachAsset([&](const SourceAsset& asset, int64_t index) {
        // Indexes must run 0, 1, 2 and so on without gaps. The increment is sound inside the macro
        // because gtest evaluates each argument once.
        EXPECT_EQ(index, expectedIndex++);
        EXPECT_EQ(asset.resources.size(), 1u);
        result.assets[std::string(asset.id)] = {asset.mediaType, PhotosLibraryEstimator::resourceSize(asset.resources[0]),
                                                asset.creationTime};
        return true;
    });
    // Two assets with the same id would collapse into one map entry and leave the map smaller than
    // the count, so this also checks that ids are unique.
    EXPECT_EQ(fetch->assetCount(), int64_t(result.assets.size()));
    return result;
}

} // namespace

TEST(PicturesFolderSource, FindsAlbumsAndAssetsAndSkipsEverythingElse) {
    const Generated generated;
    const Walk found = walk(*sourceAt(generated.folder.path()));

    using Assets = std::vector<std::string>;
    // top.jpg lies directly in the library folder, so it is an asset that belongs to no album.
    EXPECT_EQ(found.albums.size(), 3u);
    // An album holds only the files directly in its folder: new.gif is listed under Trips/2020 and
    // not under Trips as well. The id is the path below the library folder, the title just its
    // last part.
    EXPECT_EQ(found.albums.at("Trips"), std::pair(std::string("Trips"), Assets{"Trips/beach.png", "Trips/clip.mp4"}));
    EXPECT_EQ(found.albums.at("Trips/2020"), std::pair(std::string("2020"), Assets{"Trips/2020/new.gif"}));
    // The title has U+FFFD, encoded as ef bf bd, in place of the invalid byte; the id and the
    // asset path keep 0xff.
    EXPECT_EQ(found.albums.at("caf\xff"), std::pair(std::string("caf\xef\xbf\xbd"), Assets{"caf\xff/pic.jpg"}));

    using Facts = std::tuple<PhotosMediaType, std::optional<uint64_t>, std::optional<int64_t>>;
    EXPECT_EQ(found.assets, (std::map<std::string, Facts>{
                                {"top.jpg", {PhotosMediaType::image, 100, mid2019}},
                                {"Trips/beach.png", {PhotosMediaType::image, 200, mid2019}},
                                {"Trips/clip.mp4", {PhotosMediaType::video, 300, newYearsEve2020}},
                                {"Trips/2020/new.gif", {PhotosMediaType::image, 50, mid2019}},
                                {"caf\xff/pic.jpg", {PhotosMediaType::image, 7, mid2019}},
                            }));
}

// In a POSIX TZ value the sign is reversed, so -3 means three hours ahead of UTC. The clip's 22:30
// on 31 December 2020 becomes 01:30 on 1 January 2021, which moves its 300 bytes into 2021.
TEST(PicturesFolderSource, EstimatesByTypeYearAndAlbumInTheLocalTimeZone) {
    const Generated generated;
    ::setenv("TZ", "XYZ-3", 1); // three hours east of UTC, read by the estimate
    const auto estimate = PhotosLibraryEstimator(sourceAt(generated.folder.path())).estimate({}, {});
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->assetCount, 5);
    EXPECT_EQ(estimate->knownBytes, 657u);
    EXPECT_EQ(estimate->unknownSizeCount, 0);
    EXPECT_EQ(estimate->byType, (std::unordered_map<PhotosAssetType, uint64_t>{{PhotosAssetType::photo, 357},
                                                                               {PhotosAssetType::video, 300}}));
    EXPECT_EQ(estimate->byYear, (std::unordered_map<int64_t, uint64_t>{{2019, 357}, {2021, 300}}));
    // Largest album first. Trips is 200 + 300 = 500 bytes in 2 assets, without its subfolder's 50.
    // The albums add up to 557, which is the 657 known bytes less top.jpg's 100.
    EXPECT_EQ(estimate->albums, (std::vector<AlbumTotal>{{"Trips", "Trips", 500, 2},
                                                         {"Trips/2020", "2020", 50, 1},
                                                         {"caf\xff", "caf\xef\xbf\xbd", 7, 1}}));
    EXPECT_EQ(estimate->largest, (std::vector<LargestPhotosItem>{{"Trips/clip.mp4", 300},
                                                                 {"Trips/beach.png", 200},
                                                                 {"top.jpg", 100},
                                                                 {"Trips/2020/new.gif", 50},
                                                                 {"caf\xff/pic.jpg", 7}}));
}

TEST(PicturesFolderSource, UnreadableFoldersHoldNoAssetsAndTheStatusFollowsTheTopFolder) {
    // Permission bits do not hold back the superuser, so the locked folder would be read and the
    // expectations below would fail.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
    TempFolder folder;
    folder.folder("Open");
    folder.file("Open/a.jpg", 10);
    const std::string locked = folder.folder("Locked");
    folder.file("Locked/b.jpg", 10);
    // The mode is taken away only after b.jpg exists, since no file can be created in a folder
    // with mode 0.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);

    const auto source = sourceAt(folder.path());
    EXPECT_EQ(source->authorizationStatus(), PhotosAuthorizationStatus::authorized);
    const Walk found = walk(*source);
    EXPECT_EQ(found.albums.size(), 1u);
    EXPECT_EQ(found.assets.size(), 1u);
    EXPECT_TRUE(found.assets.contains("Open/a.jpg"));

    // The same folder that was merely skipped as a subfolder now is the library itself, and there
    // a refusal decides the status. Requesting authorization does not change the answer.
    const auto lockedSource = sourceAt(locked);
    EXPECT_EQ(lockedSource->authorizationStatus(), PhotosAuthorizationStatus::denied);
    EXPECT_EQ(lockedSource->requestAuthorization(), PhotosAuthorizationStatus::denied);
    EXPECT_TRUE(walk(*lockedSource).assets.empty());
}

// "Pictures" is never created. Absence must not be mistaken for a refusal, and the estimate
// succeeds with default values instead of failing.
TEST(PicturesFolderSource, AMissingFolderIsAnEmptyAuthorizedLibrary) {
    TempFolder folder;
    const auto source = sourceAt(folder / "Pictures");
    EXPECT_EQ(source->authorizationStatus(), PhotosAuthorizationStatus::authorized);
    EXPECT_EQ(source->requestAuthorization(), PhotosAuthorizationStatus::authorized);
    const auto estimate = PhotosLibraryEstimator(source).estimate({}, {});
    ASSERT_TRUE(estimate);
    EXPECT_EQ(*estimate, PhotosLibraryEstimate{});
}

// Only the library path itself may be a link. The five assets prove it was followed, and the
// absent LinkedAlbum proves that links found further down still are not.
TEST(PicturesFolderSource, FollowsAPicturesFolderThatIsALinkButNoLinkBelowIt) {
    const Generated generated;
    TempFolder elsewhere;
    const std::string link = elsewhere / "Pictures";
    ASSERT_EQ(::symlink(generated.folder.path().c_str(), link.c_str()), 0);
    const Walk found = walk(*sourceAt(link));
    EXPECT_EQ(found.assets.size(), 5u);
    EXPECT_FALSE(found.albums.contains("LinkedAlbum"));
}

TEST(PicturesFolderSource, AFileThatCouldNotBeReadAfterListingHasAnUnknownSize) {
    // The listing names "gone.jpg" but could not read it: it vanished in between.
    struct Lister final : Tarnwick::DirectoryLister {
        // Any path other than /lib gets the second listing, which in this test serves /lib/Album.
        Listing list(const std::string& path, FinalLink) const override {
            if (path == "/lib") {
                Tarnwick::RawEntry album;
                album.name = "Album";
                album.kind = Tarnwick::EntryKind::directory;
                return std::vector{ListedEntry::entry(album)};
            }
            // The kind is left at its default, unlike the album's above, and the entry is still
            // expected to count as a file.
            Tarnwick::RawEntry here;
            here.name = "here.jpg";
            here.dataLength = 40;
            here.modified = {mid2019, 0};
            return std::vector{ListedEntry::failed("gone.jpg", ListingError::vanished()), ListedEntry::entry(here),
                               ListedEntry::failed("?", ListingError::permissionDenied())};
        }
    };
    const auto source = std::make_shared<PicturesFolderSource>("/lib", std::make_shared<Lister>(),
                                                               std::make_shared<FewTypes>());
    const auto estimate = PhotosLibraryEstimator(source).estimate({}, {});
    ASSERT_TRUE(estimate);
    // here.jpg and gone.jpg count, the latter by its name alone; the failed "?" entry does not.
    // Only here.jpg adds bytes, so 40 are known and one size is unknown.
    EXPECT_EQ(estimate->assetCount, 2);
    EXPECT_EQ(estimate->knownBytes, 40u);
    EXPECT_EQ(estimate->unknownSizeCount, 1);
    EXPECT_EQ(estimate->albums, (std::vector<AlbumTotal>{{"Album", "Album", 40, 2}}));
}

// The stop is requested before the fetch, so the outcome does not depend on timing. A stopped
// fetch is merely empty, but the estimate must come back without a value, so it can't be confused
// with that of an empty library.
TEST(PicturesFolderSource, StopsWalkingWhenAskedAndTheEstimateFails) {
    const Generated generated;
    std::stop_source stop;
    stop.request_stop();
    const auto source = sourceAt(generated.folder.path());
    const auto fetch = source->fetch(stop.get_token());
    EXPECT_EQ(fetch->assetCount(), 0);
    EXPECT_FALSE(PhotosLibraryEstimator(source).estimate(stop.get_token(), {}));
}

// Uses the machine's own type database instead of FewTypes, so the result depends on what is
// installed there. The upper-case JPG checks that letter case in an extension does not matter.
TEST(PicturesFolderSource, TheInstalledTypeDatabaseTellsPhotosFromVideos) {
    TempFolder folder;
    folder.folder("Album");
    folder.file("Album/a.JPG", 1);
    folder.file("Album/b.mkv", 2);
    folder.file("Album/c.webp", 3);
    folder.file("Album/d.mp3", 4);
    folder.file("Album/e.pdf", 5);
    const auto source = std::make_shared<PicturesFolderSource>(folder.path(), Tarnwick::AdaptiveLister::standard(),
                                                               Tarnwick::SharedMimeDatabase::installed());
    const Walk found = walk(*source);
    EXPECT_EQ(found.assets.size(), 3u);
    EXPECT_EQ(std::get<0>(found.assets.at("Album/a.JPG")), PhotosMediaType::image);
    EXPECT_EQ(std::get<0>(found.assets.at("Album/b.mkv")), PhotosMediaType::video);
    EXPECT_EQ(std::get<0>(found.assets.at("Album/c.webp")), PhotosMediaType::image);
}

TEST(PicturesFolderSource, ThePicturesFolderComesFromUserDirsWhenItNamesAFolderInsideHome) {
    TempFolder home;
    home.folder(".config");
    // Each call rewrites the file, with O_TRUNC dropping the previous case's text. The variable
    // lookup finds nothing, so the settings of whoever runs the test can't leak in and the folders
    // derive from the temporary home.
    const auto environment = [&](const std::string& userDirs) {
        const int fd = ::open((home / ".config/user-dirs.dirs").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(::write(fd, userDirs.data(), userDirs.size()), ssize_t(userDirs.size()));
        ::close(fd);
        return Tarnwick::XdgEnvironment([](std::string_view) { return std::nullopt; }, home.path());
    };
    // Bilder is never created, so the setting is accepted without the folder having to exist.
    EXPECT_EQ(PicturesFolderSource::picturesFolder(environment("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n")),
              home / "Bilder");
    // The values from here on are turned down in favour of Pictures: an absolute path outside
    // home, one that starts in home but climbs out through "..", a relative one, and no setting at
    // all.
    EXPECT_EQ(PicturesFolderSource::picturesFolder(environment("XDG_PICTURES_DIR=\"/srv/photos\"\n")),
              home / "Pictures");
    EXPECT_EQ(PicturesFolderSource::picturesFolder(environment("XDG_PICTURES_DIR=\"$HOME/../etc\"\n")),
              home / "Pictures");
    EXPECT_EQ(PicturesFolderSource::picturesFolder(environment("XDG_PICTURES_DIR=\"Bilder\"\n")), home / "Pictures");
    EXPECT_EQ(PicturesFolderSource::picturesFolder(environment("")), home / "Pictures");
}

TEST(PicturesFolderSource, RefusedFoldersHoldNoAssetsAndARefusedLibraryIsDenied) {
    // Refusals as the lister reports them, whoever runs the test.
    struct Lister final : Tarnwick::DirectoryLister {
        // /lib lists Locked and Open, and /lib/Open lists a.jpg. Locked refuses to be listed,
        // while a path not named here gives an empty listing, not an error.
        Listing list(const std::string& path, FinalLink) const override {
            if (path == "/refused" || path == "/lib/Locked") return std::unexpected(ListingError::permissionDenied());
            if (path == "/gone") return std::unexpected(ListingError::vanished());
            std::vector<ListedEntry> entries;
            for (const char* name : {"Locked", "Open"}) {
                Tarnwick::RawEntry folder;
                folder.name = name;
                folder.kind = Tarnwick::EntryKind::directory;
                if (path == "/lib") entries.push_back(ListedEntry::entry(folder));
            }
            Tarnwick::RawEntry file;
            file.name = "a.jpg";
            file.dataLength = 3;
            if (path == "/lib/Open") entries.push_back(ListedEntry::entry(file));
            return entries;
        }
    };
    const auto lister = std::make_shared<Lister>();
    const auto source = [&](const char* folder) {
        return std::make_shared<PicturesFolderSource>(folder, lister, std::make_shared<FewTypes>());
    };
    EXPECT_EQ(source("/lib")->authorizationStatus(), PhotosAuthorizationStatus::authorized);
    // A vanished library folder counts as missing, hence authorized; only a refusal for lack of
    // permission gives denied.
    EXPECT_EQ(source("/gone")->authorizationStatus(), PhotosAuthorizationStatus::authorized);
    EXPECT_EQ(source("/refused")->authorizationStatus(), PhotosAuthorizationStatus::denied);
    EXPECT_EQ(source("/refused")->requestAuthorization(), PhotosAuthorizationStatus::denied);

    const Walk found = walk(*source("/lib"));
    // The refusal of Locked neither ends the walk nor leaves an empty album behind, although
    // Locked is listed before Open.
    EXPECT_EQ(found.albums.size(), 1u);
    EXPECT_TRUE(found.albums.contains("Open"));
    EXPECT_EQ(found.assets.size(), 1u);
    EXPECT_TRUE(walk(*source("/refused")).assets.empty());
}
