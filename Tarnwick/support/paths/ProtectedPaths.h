#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/support/paths/ProtectedPathTable.h"

// Whether a path is one a move to the Bin never touches: the disk's root, the scanned folder itself,
// the home folder and its standard folders, other users' homes, the system's folders, the top of every
// drive, the Trash and the application's own folders. Paths are bytes; nothing is decoded.
namespace Tarnwick {

// On the path text alone: pure, any thread.
bool isProtectedPath(std::string_view path, std::optional<std::string_view> root, std::string_view home,
                     const ProtectedPathTable& table);

// `components` below a drive's top; `atRoot` when they start at the disk's root.
bool isProtectedInVolume(const std::vector<std::string_view>& components, bool atRoot, const ProtectedPathTable& table);

// isProtectedPath of the path as given and of its canonical form (the parent with links resolved, the
// last name never followed), each against the given and the canonical root and home. A path whose
// canonical form cannot be made is protected, unless nothing is there any more (its folder gone too):
// then the text alone decides.
bool isProtectedOnDisk(std::string_view path, std::optional<std::string_view> root, std::string_view home,
                       const ProtectedPathTable& table);

} // namespace Tarnwick
