#pragma once

#include <optional>

#include <QString>

namespace Sondrel {

// The two questions of Report a Problem, so that tests can answer them.
class ProblemReportPrompts {
public:
    virtual ~ProblemReportPrompts() = default;

    // Whether to make the file: nothing when the user declines, else whether the file may hold paths.
    virtual std::optional<bool> askToMakeFile() = 0;
    // Told that the file is shown; true when the user asks for a mail draft.
    virtual bool askToCompose(const QString& zipFileName) = 0;
};

} // namespace Sondrel
