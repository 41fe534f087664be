#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tarnwick {

// The system log of the core library: one line per entry under a subsystem and a category, to
// standard error by default. A value, handed to whoever logs; tests give it a sink of their own.
class SystemLog {
public:
    enum class Level : uint8_t { debug, info, notice, error, fault };
    using Sink = std::function<void(Level level, std::string_view line)>;

    SystemLog(std::string subsystem, std::string category, Sink sink);
    // "<level> [<subsystem>:<category>] <message>", one write(2) per line.
    static SystemLog standardError(std::string subsystem, std::string category);

    // The line written for a message: "[<subsystem>:<category>] <message>".
    std::string line(std::string_view message) const;
    void log(Level level, std::string_view message) const;
    // The default level.
    void notice(std::string_view message) const { log(Level::notice, message); }
    void error(std::string_view message) const { log(Level::error, message); }

    static std::string_view levelName(Level level);

private:
    std::string subsystem_;
    std::string category_;
    Sink sink_;
};

} // namespace Tarnwick
