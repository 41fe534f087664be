#include "Sondrel/onboarding/UpdateChecker.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "Sondrel/onboarding/UpdateVersionFile.h"

namespace Sondrel {

UpdateChecker::UpdateChecker(Settings settings, UpdatePresenter& presenter, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), presenter_(presenter) {
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setSingleShot(true);
    timer_.callOnTimeout(this, [this] {
        timer_.start(settings_.checkInterval);
        if (automaticallyChecks_) checkAutomatically();
    });
    deadline_.setSingleShot(true);
    deadline_.callOnTimeout(this, [this] {
        if (!reply_) return;
        timedOut_ = true;
        reply_->abort();
    });
}

UpdateChecker::~UpdateChecker() {
    if (reply_) reply_->abort();
}

void UpdateChecker::start() {
    if (started_) return;
    started_ = true;
    timer_.start(settings_.firstCheckDelay);
}

void UpdateChecker::checkNow() { check(true); }

void UpdateChecker::checkAutomatically() { check(false); }

bool UpdateChecker::isAllowedAddress(const QUrl& url) const {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("https")) return true;
    return settings_.allowLoopbackHttp && url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
}

void UpdateChecker::check(bool userStarted) {
    if (reply_) return; // one check at a time; the running one answers
    const std::optional<UpdateRefusal> refusal =
        delegate_ ? delegate_() : std::optional<UpdateRefusal>(UpdateRefusal{QStringLiteral("Sondrel.updates"), 1, {}});
    if (refusal) {
        presenter_.checkRefused(*refusal, userStarted);
        return;
    }
    if (!isAllowedAddress(settings_.url)) {
        fail(userStarted, tr("The update address is not a secure address."));
        emit checkFinished();
        return;
    }
    if (!manager_) {
        manager_ = new QNetworkAccessManager(this);
        manager_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        manager_->setTransferTimeout(transferTimeoutMs);
    }
    QNetworkRequest request(settings_.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(transferTimeoutMs);
    received_.clear();
    tooLarge_ = false;
    timedOut_ = false;
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    // Qt's own buffer would otherwise take whatever the server sends as fast as it sends it, however
    // promptly the answer is read below: it stops reading from the socket once this much waits.
    reply->setReadBufferSize(maxReplyBytes);
    deadline_.start(settings_.deadline);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        received_ += reply->read(maxReplyBytes + 1 - received_.size());
        if (received_.size() > maxReplyBytes) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, userStarted] { finish(userStarted); });
}

void UpdateChecker::finish(bool userStarted) {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    deadline_.stop();
    reply->deleteLater();
    if (!tooLarge_ && reply->error() == QNetworkReply::NoError) {
        received_ += reply->read(maxReplyBytes + 1 - received_.size());
        tooLarge_ = received_.size() > maxReplyBytes;
    }
    // Checking turned off while the answer was on its way: it is dropped unseen.
    if (!delegate_ || delegate_()) {
        emit checkFinished();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut_) {
        fail(userStarted, tr("The update server took longer than %1 seconds to answer.")
                              .arg(std::chrono::duration_cast<std::chrono::seconds>(settings_.deadline).count()));
    } else if (tooLarge_) {
        fail(userStarted, tr("The version file is larger than %1 bytes.").arg(maxReplyBytes));
    } else if (reply->error() != QNetworkReply::NoError) {
        fail(userStarted, reply->errorString());
    } else if (status != 200) {
        fail(userStarted, tr("The update server answered with status %1.").arg(status));
    } else {
        const auto file = UpdateVersionFile::parse(received_, settings_.url);
        const auto current = UpdateVersion::fromVersionText(settings_.currentVersion);
        if (!file) {
            fail(userStarted, file.error());
        } else if (!current) {
            fail(userStarted, tr("The running version is not known."));
        } else if (file->version.isNewerThan(*current)) {
            // An automatic check announces a version once per run.
            if (userStarted || !announced_) presenter_.updateAvailable(file->version.text(), file->page, userStarted);
            if (!userStarted) announced_ = true;
        } else if (userStarted) {
            presenter_.upToDate(current->text());
        }
    }
    received_.clear();
    emit checkFinished();
}

void UpdateChecker::fail(bool userStarted, const QString& reason) {
    if (userStarted) presenter_.checkFailed(reason);
}

} // namespace Sondrel
