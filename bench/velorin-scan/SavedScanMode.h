#pragma once

#include <expected>
#include <string>

#include "Tarnwick/scan/ScanResult.h"

// velorin-scan --save FILE and --open FILE: a scan written in the saved-scan format, and a saved
// scan read back in place of scanning.
namespace VelorinScan {

struct OpenedScan {
    Tarnwick::ScanResult result;
    double seconds = 0; // opening and decoding
};

// The saved scan in `path`. A file that is refused prints one line "refused: <reason>" on standard
// output and gives the exit status 2.
std::expected<OpenedScan, int> openSavedScan(const std::string& path);

// Writes the result to `path` (replacing it in one step) and prints
// "saved path=<file> bytes=<n> seconds=<s>"; on failure prints "save failed: <why>" on standard
// error, leaves no file behind and returns false.
bool saveScan(const Tarnwick::ScanResult& result, const std::string& path);

} // namespace VelorinScan
