#pragma once

#include <QObject>

class QSocketNotifier;

namespace Sondrel {

// Turns SIGINT and SIGTERM into a quit of the event loop: the handler only writes a byte to a pipe,
// and the loop reads it and quits, so the quit path (and its prepareToQuit) runs on the GUI thread.
// One per process; it restores the default handlers when destroyed.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    bool isInstalled() const { return notifier_ != nullptr; }

signals:
    void quitRequested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
    int readEnd_ = -1;
};

} // namespace Sondrel
