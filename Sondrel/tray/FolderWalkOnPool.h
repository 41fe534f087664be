#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "Sondrel/tray/TrayDiskServices.h"

namespace Sondrel {

class Executor;

using FolderWalk = std::function<FolderOnDisk(const std::string& path)>;

// Runs a folder walk on `pool` while the GUI thread keeps painting, and answers when the walk does. User
// input waits meanwhile, so that nothing the user does lands between the walk and what the caller does
// with its answer; after `patience` a "Checking …" dialog says what is being looked at. Called on the GUI
// thread; `pool` must outlive every call.
FolderWalk folderWalkOnPool(FolderWalk walk, Executor& pool,
                            std::chrono::milliseconds patience = std::chrono::milliseconds(500));

} // namespace Sondrel
