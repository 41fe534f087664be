#pragma once

#include "Tarnwick/scan/DirectoryLister.h"

namespace Tarnwick {

// The slower lister for file systems that refuse bulk reads: reads the folder's names, then one
// status call per item. Never supplies a clone identity.
struct FileManagerLister final : DirectoryLister {
    Listing list(const std::string& path, FinalLink finalLink) const override;
};

} // namespace Tarnwick
