/*
 * Turns a flat argument list into typed options through a single lookup, value(), which isYes()
 * narrows to flags. For the process itself, current() parses the list that keepProcessArguments()
 * stored or, when that is empty, the one read from /proc, and holds the result until the program
 * ends. The arguments therefore have to be stored before the first current(); storing them later
 * no longer changes the options.
 */
#include "Sondrel/model/LaunchOptions.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Sondrel {

namespace {

constexpr std::string_view yes = "YES";

// Only the exact text YES turns a flag on: "yes", "1", or a key with nothing after it leave it
// off.
bool isYes(std::string_view key, std::span<const std::string> arguments) {
    const auto found = LaunchOptions::value(key, arguments);
    return found && *found == yes;
}

// The list carries no lock, so it has to be filled before another thread can read it.
std::vector<std::string>& keptArguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// The raw argument list as the kernel holds it: NUL-terminated strings, one after another.
std::vector<std::string> readCommandLine() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // Without a closing NUL, find() gives npos and min() cuts it to the size, so the last
        // string is still taken. Empty arguments are kept, which leaves values beside their keys:
        // "a\0\0b\0" gives "a", "", "b".
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return arguments;
}

} // namespace

// Every element is compared, values included: in {"-A", "-B", "x"}, "-A" has the value "-B" and
// "-B" has the value "x".
std::optional<std::string> LaunchOptions::value(std::string_view key, std::span<const std::string> arguments) {
    const auto found = std::ranges::find(arguments, key);
    if (found == arguments.end() || std::next(found) == arguments.end()) return std::nullopt;
    return *std::next(found);
}

LaunchOptions::LaunchOptions(std::span<const std::string> arguments, bool allowPathOptions) {
    useSampleData = isYes("-SondrelSampleData", arguments);
    if (useSampleData) {
        if (const auto screen = value("-SondrelScreen", arguments)) initialScreen = screenIDFromRaw(*screen);
    }
    if (const auto raw = value("-SondrelAppearance", arguments)) appearance = appearanceFromRaw(*raw);
    frameRecording = isYes("-SondrelFrameRecording", arguments);
    sampleIncomplete = isYes("-SondrelIncomplete", arguments);
    sampleTwoScans = isYes("-SondrelTwoScans", arguments);
    // Sample data wins over the path options: with both asked for, dataRoot and scanFolder stay
    // empty.
    if (useSampleData) {
        sampleColumnsKey = value("-SondrelColumnsKey", arguments);
    } else if (allowPathOptions) {
        dataRoot = value("-SondrelDataRoot", arguments);
        scanFolder = value("-SondrelScanFolder", arguments);
    }
}

void LaunchOptions::keepProcessArguments(int argc, const char* const* argv) {
    std::vector<std::string>& kept = keptArguments();
    // A negative count becomes an empty range. The strings are copied, so later changes to argv do
    // not reach them.
    kept.assign(argv, argv + std::max(argc, 0));
}

const LaunchOptions& LaunchOptions::current() {
    static const LaunchOptions options = [] {
        const std::vector<std::string>& kept = keptArguments();
        if (!kept.empty()) return LaunchOptions(kept, false);
        return LaunchOptions(readCommandLine(), false);
    }();
    return options;
}

std::string_view rawValue(LaunchOptions::Appearance appearance) {
    return appearance == LaunchOptions::Appearance::light ? "light" : "dark";
}

std::optional<LaunchOptions::Appearance> appearanceFromRaw(std::string_view raw) {
    if (raw == "light") return LaunchOptions::Appearance::light;
    if (raw == "dark") return LaunchOptions::Appearance::dark;
    return std::nullopt;
}

} // namespace Sondrel
