#pragma once

namespace Tarnwick {

// Whether opening `path` (relative to `base`) as a folder without following a final link failed
// because a symbolic link stands there: the kernel reports that as ELOOP or, for a folder
// request, ENOTDIR.
bool isRefusedLink(int openError, int base, const char* path);

} // namespace Tarnwick
