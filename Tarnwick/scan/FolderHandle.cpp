/*
 * Closes the descriptor exactly once, as handles cannot be copied.
 */
#include "Tarnwick/scan/FolderHandle.h"

#include <unistd.h>

namespace Tarnwick {

FolderHandle::~FolderHandle() { ::close(descriptor_); }

} // namespace Tarnwick
