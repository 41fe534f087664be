#pragma once

#include <memory>
#include <string_view>

#include "Tarnwick/model/ScanTree.h"

// velorin-scan --find QUERY: builds the name index of the finished tree and prints, best first, up
// to 50 lines "folder <allocated> <path>", then up to 50 lines "file <allocated> <path>" (paths
// quoted for a shell), then "find folders=<n> files=<m> build_seconds=<s> query_seconds=<s>".
// Returns false, with a message on standard error, when the tree's names are too many to index.
bool printNameSearch(const std::shared_ptr<const Tarnwick::ScanTree>& tree, std::string_view query);
