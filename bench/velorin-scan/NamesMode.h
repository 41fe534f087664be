#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Tarnwick/scan/ScanResult.h"

// velorin-scan --names FILE [--repeat N]: instead of scanning, the result is a tree of the file's
// names (one a line), taken in turn N times over (default once), in folders of sixteen. It lets a
// name search be measured on ten million names without a tree of ten million entries on disk.
// None when the file holds no names or the repeat is below 1.
std::optional<Tarnwick::ScanResult> repeatedNamesResult(const std::string& namesFile, int64_t repeat);
