#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The home folder's Desktop and Documents folders, kept when a sync service owns them.
namespace Ellesmoor::ICloudFolders {

// Whether the folder at a file URL is synced; the URL names a folder, so it ends in "/".
using SyncTest = std::function<bool(const std::string& directoryURL)>;

// home + "/Desktop", then home + "/Documents", each kept when the test accepts it. The home path
// is joined as given: a trailing "/" gives a doubled one. The test runs on the calling thread.
std::vector<std::string> desktopAndDocuments(std::string_view homePath, const SyncTest& test);

// "file://", the path's bytes percent-encoded where a URL path needs it, then "/".
std::string directoryURL(std::string_view path);

// The test for systems where no sync service takes over these folders.
bool neverSynced(const std::string& directoryURL);

} // namespace Ellesmoor::ICloudFolders
