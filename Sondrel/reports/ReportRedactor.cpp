/*
 * Builds one report's redactor with a new random salt, falling back to Qt's UUID generator when
 * randomUuidText() gives nothing.
 */
#include "Sondrel/reports/ReportRedactor.h"

#include <QUuid>

#include "Tarnwick/support/RandomUuid.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

Tarnwick::PathRedactor freshReportRedactor() {
    std::string salt;
    if (auto uuid = Tarnwick::randomUuidText()) salt = std::move(*uuid);
    else salt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    return Tarnwick::PathRedactor(Tarnwick::UserHome::path(), salt);
}

} // namespace Sondrel
