#pragma once

#include <QString>
#include <QStringList>

#include "Sondrel/onboarding/AppRelaunching.h"

namespace Sondrel {

// Starts the running executable again, detached, with the arguments it was started with, never through
// a shell. Started means success; an executable removed or replaced by something that does not start
// is a failure.
class SystemRelauncher final : public AppRelaunching {
public:
    // The running executable and its arguments after the program name.
    SystemRelauncher();
    SystemRelauncher(QString program, QStringList arguments);

    bool relaunch() override;

    const QString& program() const { return program_; }
    const QStringList& arguments() const { return arguments_; }

private:
    QString program_;
    QStringList arguments_;
};

} // namespace Sondrel
