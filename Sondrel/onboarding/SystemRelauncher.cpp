/*
 * Starts a detached process from a stored program path and arguments.
 */
#include "Sondrel/onboarding/SystemRelauncher.h"

#include <QCoreApplication>
#include <QProcess>

namespace Sondrel {

// Needs the application object to exist. mid(1) drops the program name, which startDetached takes
// separately.
SystemRelauncher::SystemRelauncher()
    : SystemRelauncher(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1)) {}

SystemRelauncher::SystemRelauncher(QString program, QStringList arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

bool SystemRelauncher::relaunch() {
    if (program_.isEmpty()) return false;
    return QProcess::startDetached(program_, arguments_);
}

} // namespace Sondrel
