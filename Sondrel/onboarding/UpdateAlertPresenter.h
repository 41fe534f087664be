#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "Sondrel/onboarding/UpdatePresenter.h"

class QMessageBox;

namespace Sondrel {

// Shows the outcome of an update check in alerts over `parent`. A newer version offers its download page,
// opened through `openPage`; a refused check shows nothing (the switch in Settings says why).
class UpdateAlertPresenter final : public UpdatePresenter {
public:
    UpdateAlertPresenter(QString appName, std::function<void(const QUrl&)> openPage, QWidget* parent = nullptr);

    void updateAvailable(const QString& version, const QUrl& page, bool userStarted) override;
    void upToDate(const QString& version) override;
    void checkFailed(const QString& reason) override;
    void checkRefused(const UpdateRefusal& refusal, bool userStarted) override;

    // The alert for a newer version, not yet shown (the gallery draws it).
    QMessageBox* makeAvailableAlert(const QString& version, const QUrl& page);

private:
    QString appName_;
    std::function<void(const QUrl&)> openPage_;
    QPointer<QWidget> parent_;
};

} // namespace Sondrel
