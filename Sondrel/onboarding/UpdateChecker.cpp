/*
 * Decides when an update check runs and what is reported of it. The timer and checkNow() both lead
 * to check(), which asks the delegate, tests the address and starts the fetch; finish() sorts the
 * outcome and finishWith() compares the versions. The userStarted flag travels the whole way,
 * because a check nobody asked for keeps quiet about failures and about being up to date.
 */
#include "Sondrel/onboarding/UpdateChecker.h"

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/onboarding/UpdateVersionFile.h"

namespace Sondrel {

UpdateChecker::UpdateChecker(Settings settings, UpdatePresenter& presenter, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), presenter_(presenter) {
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setSingleShot(true);
    timer_.callOnTimeout(this, [this] {
        // Re-armed before the check and even while automatic checks are off, so switching them on
        // takes effect at the next tick without another start().
        timer_.start(settings_.checkInterval);
        if (automaticallyChecks_) checkAutomatically();
    });
}

UpdateChecker::~UpdateChecker() {
    // The fetch is a child, deleted only after this object's own members are gone; stopping it now
    // drops the callback that captures this.
    if (fetch_) fetch_->stop();
}

void UpdateChecker::start() {
    if (started_) return;
    started_ = true;
    timer_.start(settings_.firstCheckDelay);
}

void UpdateChecker::checkNow() { check(true); }

void UpdateChecker::checkAutomatically() { check(false); }

bool UpdateChecker::isAllowedAddress(const QUrl& url) const {
    // An address carrying a user name or password is refused, even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return settings_.allowLoopbackHttp && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

void UpdateChecker::check(bool userStarted) {
    if (checking_) return; // one check at a time; the running one answers
    // Without a delegate the check counts as refused, so forgetting to set one means no
    // connection.
    const std::optional<UpdateRefusal> refusal =
        delegate_ ? delegate_() : std::optional<UpdateRefusal>(UpdateRefusal{QStringLiteral("Sondrel.updates"), 1, {}});
    // A refusal is passed on for automatic checks too, and ends without checkFinished.
    if (refusal) {
        presenter_.checkRefused(*refusal, userStarted);
        return;
    }
    if (!isAllowedAddress(settings_.url)) {
        fail(userStarted, tr("The update address is not a secure address."));
        emit checkFinished();
        return;
    }
    if (!fetch_) fetch_ = new UpdateFetch(this);
    // Set before the fetch starts and cleared in finish(), which the fetch calls later from the
    // event loop.
    checking_ = true;
    fetch_->start(settings_.url, {.maxBytes = maxReplyBytes, .deadline = settings_.deadline},
                  [this, userStarted](const UpdateFetch::Outcome& outcome) { finish(userStarted, outcome); });
}

void UpdateChecker::finish(bool userStarted, const UpdateFetch::Outcome& outcome) {
    // Cleared before anything is reported, so a presenter or a checkFinished handler may start
    // another check.
    checking_ = false;
    // Checking turned off while the answer was on its way: it is dropped unseen.
    if (!delegate_ || delegate_()) {
        emit checkFinished();
        return;
    }
    using Failure = UpdateFetch::Failure;
    switch (outcome.failure) {
    case Failure::timedOut:
        // Whole seconds for the message: a deadline of 15,000 ms reads as 15.
        fail(userStarted, tr("The update server took longer than %1 seconds to answer.")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(settings_.deadline).count()));
        break;
    case Failure::tooLarge: fail(userStarted, tr("The update server's answer is larger than %1 bytes.").arg(maxReplyBytes)); break;
    case Failure::connection: fail(userStarted, displayText(outcome.error.toStdString())); break;
    case Failure::unreadable: fail(userStarted, tr("The update server's answer could not be read.")); break;
    case Failure::redirect: fail(userStarted, tr("The update server redirected the check to another address.")); break;
    case Failure::none:
        // Only 200 carries a version file; another success such as 204 is reported as a failure
        // too.
        if (outcome.status != 200)
            fail(userStarted, tr("The update server answered with status %1.").arg(outcome.status));
        else
            finishWith(userStarted, outcome.body);
        break;
    }
    emit checkFinished();
}

void UpdateChecker::finishWith(bool userStarted, const QByteArray& body) {
    const auto file = UpdateVersionFile::parse(body, settings_.url);
    const auto current = UpdateVersion::fromVersionText(settings_.currentVersion);
    if (!file) {
        fail(userStarted, file.error());
    } else if (!current) {
        fail(userStarted, tr("The running version is not known."));
    } else if (file->version.isNewerThan(*current)) {
        // An automatic check announces a version once per run.
        if (userStarted || !announced_) presenter_.updateAvailable(file->version.text(), file->page, userStarted);
        // Only automatic checks set the flag: after one announcement later ones stay silent, while
        // a check by the user still shows the alert and leaves the flag as it was.
        if (!userStarted) announced_ = true;
    } else if (userStarted) {
        presenter_.upToDate(current->text());
    }
}

void UpdateChecker::fail(bool userStarted, const QString& reason) {
    // Failures of automatic checks end here unseen.
    if (userStarted) presenter_.checkFailed(reason);
}

} // namespace Sondrel
