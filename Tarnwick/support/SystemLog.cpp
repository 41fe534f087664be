/*
 * Composes one line from the subsystem, category and message and hands it with its level to the
 * sink, which decides where it goes; the standard error sink puts the level's name in front and
 * adds the newline.
 */
#include "Tarnwick/support/SystemLog.h"

#include <unistd.h>

namespace Tarnwick {

SystemLog::SystemLog(std::string subsystem, std::string category, Sink sink)
    : subsystem_(std::move(subsystem)), category_(std::move(category)), sink_(std::move(sink)) {}

SystemLog SystemLog::standardError(std::string subsystem, std::string category) {
    return SystemLog(std::move(subsystem), std::move(category), [](Level level, std::string_view line) {
        std::string text = std::string(levelName(level)) + " " + std::string(line) + "\n";
        // One write, so that lines of several threads never interleave; a failure has nowhere to go.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    });
}

std::string SystemLog::line(std::string_view message) const {
    return "[" + subsystem_ + ":" + category_ + "] " + std::string(message);
}

void SystemLog::log(Level level, std::string_view message) const {
    // Without a sink the message is dropped before any line is built.
    if (sink_) sink_(level, line(message));
}

std::string_view SystemLog::levelName(Level level) {
    switch (level) {
    case Level::debug: return "debug";
    case Level::info: return "info";
    // Notice is the default level and is written under that name.
    case Level::notice: return "default";
    case Level::error: return "error";
    case Level::fault: return "fault";
    }
    return "default";
}

} // namespace Tarnwick
