#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "Sondrel/onboarding/UpdatePresenter.h"

class QNetworkAccessManager;

namespace Sondrel {

// Fetches a small version file over HTTPS and tells the presenter whether a newer version exists. It never
// downloads or runs anything else. Before every check it asks its delegate whether it may; without the
// delegate's yes it makes no connection, and it makes no network manager before its first allowed check.
// GUI thread only.
class UpdateChecker : public QObject {
    Q_OBJECT

public:
    struct Settings {
        QUrl url;
        // The running version, as appVersionText writes it.
        QString currentVersion;
        // Plain http to 127.0.0.1, for tests and the driver program only; never the application.
        bool allowLoopbackHttp = false;
        std::chrono::milliseconds firstCheckDelay = std::chrono::seconds(60);
        std::chrono::milliseconds checkInterval = std::chrono::hours(24);
        // The whole check, from the request to the last byte: a server that trickles its answer is cut off
        // here, where the transfer timeout (silence only) would wait for good.
        std::chrono::milliseconds deadline = std::chrono::seconds(15);
    };
    // Nothing: the check may run. A refusal: it may not.
    using Delegate = std::function<std::optional<UpdateRefusal>()>;

    static constexpr qint64 maxReplyBytes = 65'536;
    static constexpr int transferTimeoutMs = 15'000;

    UpdateChecker(Settings settings, UpdatePresenter& presenter, QObject* parent = nullptr);
    ~UpdateChecker() override;

    void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
    // Arms the schedule: the first automatic check after `firstCheckDelay`, then one every `checkInterval`,
    // each only while automatic checks are on.
    void start();
    bool automaticallyChecks() const { return automaticallyChecks_; }
    void setAutomaticallyChecks(bool on) { automaticallyChecks_ = on; }
    void checkNow();
    // A check of the checker's own, as its schedule makes.
    void checkAutomatically();

    bool hasNetworkManager() const { return manager_ != nullptr; }
    bool isChecking() const { return reply_ != nullptr; }

signals:
    void checkFinished();

private:
    void check(bool userStarted);
    void finish(bool userStarted);
    void fail(bool userStarted, const QString& reason);
    bool isAllowedAddress(const QUrl& url) const;

    Settings settings_;
    UpdatePresenter& presenter_;
    Delegate delegate_;
    bool automaticallyChecks_ = false;
    bool announced_ = false;
    bool started_ = false;
    QTimer timer_;
    QTimer deadline_;
    bool timedOut_ = false;
    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QByteArray received_;
    bool tooLarge_ = false;
};

} // namespace Sondrel
