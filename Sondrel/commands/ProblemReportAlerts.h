#pragma once

#include <memory>

#include "Sondrel/commands/ProblemReportPrompts.h"
#include "Sondrel/model/base/PlatformWording.h"

class QCheckBox;
class QMessageBox;
class QWidget;

namespace Sondrel {

// The questions of Report a Problem as application-modal message boxes.
class ProblemReportAlerts final : public ProblemReportPrompts {
public:
    explicit ProblemReportAlerts(PlatformWording wording = PlatformWording::linux()) : wording_(std::move(wording)) {}

    std::optional<bool> askToMakeFile() override;
    bool askToCompose(const QString& zipFileName) override;

    // The first alert, not yet shown, with its paths checkbox (also for pictures of it).
    static std::unique_ptr<QMessageBox> makeFileAlert(const PlatformWording& wording, QWidget* parent = nullptr);
    static std::unique_ptr<QMessageBox> composeAlert(const PlatformWording& wording, const QString& zipFileName,
                                                     QWidget* parent = nullptr);

private:
    PlatformWording wording_;
};

} // namespace Sondrel
