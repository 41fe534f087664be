/*
 * Collects log calls in memory for tests to inspect: the log override copies each message and its
 * paths into a public vector, in call order.
 */
#pragma once

#include <string>
#include <vector>

#include "Sondrel/reports/DiagnosticsLog.h"

namespace Sondrel::Testing {

// Keeps every line it is given, unredacted, and writes nothing.
class FakeDiagnosticsLog final : public DiagnosticsLog {
public:
    struct Line {
        std::string message;
        std::vector<std::string> paths;
        bool operator==(const Line&) const = default;
    };

    FakeDiagnosticsLog()
        : DiagnosticsLog("/nonexistent-diagnostics-test", Tarnwick::PathRedactor("/home/tester", ""), 5'000'000, 3,
                         false) {}

    // The date is dropped, so entries compare by message and paths alone.
    void log(std::string_view message, std::span<const std::string> paths, Date) override {
        lines.push_back({std::string(message), {paths.begin(), paths.end()}});
    }

    std::vector<Line> lines;
};

} // namespace Sondrel::Testing
