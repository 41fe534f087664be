#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include "Sondrel/onboarding/UpdateFetch.h"
#include "Sondrel/onboarding/UpdatePresenter.h"

namespace Sondrel {

// Fetches a small version file over HTTPS and tells the presenter whether a newer version exists. It never
// downloads or runs anything else. Before every check it asks its delegate whether it may; without the
// delegate's yes it makes no connection, and it makes no connection object before its first allowed check.
// Text from outside (the socket's error words) reaches the presenter only through displayText. GUI thread
// only.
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
        // The whole check, from the request to the last byte: by then the connection is closed, whatever the
        // server is sending, a trickle or a flood.
        std::chrono::milliseconds deadline = std::chrono::seconds(15);
    };
    // Nothing: the check may run. A refusal: it may not.
    using Delegate = std::function<std::optional<UpdateRefusal>()>;

    // Everything the server sends, status line and headers included.
    static constexpr qint64 maxReplyBytes = 65'536;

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

    bool hasFetch() const { return fetch_ != nullptr; }
    bool isChecking() const { return checking_; }

signals:
    void checkFinished();

private:
    void check(bool userStarted);
    void finish(bool userStarted, const UpdateFetch::Outcome& outcome);
    void finishWith(bool userStarted, const QByteArray& body);
    void fail(bool userStarted, const QString& reason);
    bool isAllowedAddress(const QUrl& url) const;

    Settings settings_;
    UpdatePresenter& presenter_;
    Delegate delegate_;
    bool automaticallyChecks_ = false;
    bool announced_ = false;
    bool started_ = false;
    QTimer timer_;
    UpdateFetch* fetch_ = nullptr;
    bool checking_ = false;
};

} // namespace Sondrel
