#pragma once

#include <QCoreApplication>
#include <QPointer>

#include "Sondrel/model/base/Executor.h"

namespace Sondrel {

// Runs jobs on the thread of `context` (the application object: the GUI thread), in the order given,
// through the event loop. Safe to call from any thread; jobs given after `context` is gone are dropped.
class GuiExecutor final : public Executor {
public:
    explicit GuiExecutor(QObject* context = QCoreApplication::instance());
    void run(Job job) override;

private:
    QPointer<QObject> context_;
};

} // namespace Sondrel
