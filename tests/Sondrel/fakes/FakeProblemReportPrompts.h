#pragma once

#include <optional>

#include <QStringList>

#include "Sondrel/commands/ProblemReportPrompts.h"

namespace Sondrel::Testing {

// Answers Report a Problem's questions as told and records them: "make", "compose <zip name>".
class FakeProblemReportPrompts final : public ProblemReportPrompts {
public:
    std::optional<bool> askToMakeFile() override {
        asked << "make";
        return make;
    }
    bool askToCompose(const QString& zipFileName) override {
        asked << "compose " + zipFileName;
        return compose;
    }

    // Nothing: the user cancels; else whether paths are included.
    std::optional<bool> make;
    bool compose = false;
    QStringList asked;
};

} // namespace Sondrel::Testing
