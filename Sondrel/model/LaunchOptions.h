#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Sondrel/model/ScreenID.h"

namespace Sondrel {

// The launch arguments: pairs of a key and the next argument as its value, the first occurrence of a
// key counting. "-SondrelSampleData YES" switches to the sample-data model; the screen and the folder
// table's columns key are read only then. The path options are read only when asked for, which the
// application's own launch never does.
//
// main() calls keepProcessArguments(argc, argv) before QApplication takes its own options out of argv;
// LaunchOptions::current() parses that copy once and is safe to read from any thread afterwards.
struct LaunchOptions {
    enum class Appearance : uint8_t { light, dark };

    bool useSampleData = false;
    std::optional<ScreenID> initialScreen;
    std::optional<Appearance> appearance;
    bool frameRecording = false;
    bool sampleIncomplete = false;
    bool sampleTwoScans = false;
    std::optional<std::string> scanFolder;
    std::optional<std::string> dataRoot;
    std::optional<std::string> sampleColumnsKey;

    LaunchOptions() = default;
    LaunchOptions(std::span<const std::string> arguments, bool allowPathOptions);

    bool operator==(const LaunchOptions&) const = default;

    // The argument after the first occurrence of `key` (letter case included), taken unchanged; nothing
    // when the key is missing or is the last argument.
    static std::optional<std::string> value(std::string_view key, std::span<const std::string> arguments);

    // Keeps the process's raw arguments, the executable's path first. Call once, first thing in main().
    static void keepProcessArguments(int argc, const char* const* argv);
    // The process's options, parsed on first use with path options off. Without kept arguments they
    // are read from /proc/self/cmdline.
    static const LaunchOptions& current();
};

std::string_view rawValue(LaunchOptions::Appearance appearance);
std::optional<LaunchOptions::Appearance> appearanceFromRaw(std::string_view raw);

} // namespace Sondrel
