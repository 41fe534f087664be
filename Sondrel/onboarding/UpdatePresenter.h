#pragma once

#include <QString>
#include <QUrl>

namespace Sondrel {

// A check that was not allowed to run: its domain, code and reason.
struct UpdateRefusal {
    QString domain;
    int code = 0;
    QString message;

    bool operator==(const UpdateRefusal&) const = default;
};

// Where the outcome of an update check goes. The application shows alerts; tests and the driver program
// record or print.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;

    virtual void updateAvailable(const QString& version, const QUrl& page, bool userStarted) = 0;
    // Only for checks the user started.
    virtual void upToDate(const QString& version) = 0;
    virtual void checkFailed(const QString& reason) = 0;
    virtual void checkRefused(const UpdateRefusal& refusal, bool userStarted) = 0;
};

} // namespace Sondrel
