#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <QString>
#include <QUrl>

namespace Sondrel {

class DiagnosticsLog;

// One file of a problem report package.
struct ProblemReportFile {
    std::string name;
    std::string contents;
    bool operator==(const ProblemReportFile&) const = default;
};

// "<bundle name or Velorin> Diagnostics 2024-05-01T093000".
std::string problemReportPackageName(std::string_view bundleName, std::chrono::system_clock::time_point date);

// "about.txt", the log files as they lie on disk (byte for byte; one that cannot be read is empty)
// and, only when `includePaths`, this run's unredacted lines.
std::vector<ProblemReportFile> problemReportFiles(const DiagnosticsLog& log, bool includePaths,
                                                  std::string_view bundleName, std::string_view versionText,
                                                  std::string_view systemText);

// Zips the package into `reportsFolder` (created 0700) as "<package name>.zip" (0600), through a
// temporary file in the same folder; nothing is left behind on failure, and a name taken by anything but a
// regular file is refused. The entries unpack as 0600 (files) and 0700 (the folder). Never on the GUI thread.
std::expected<std::string, std::error_code> makeProblemReport(bool includePaths, const DiagnosticsLog& log,
                                                              const std::string& reportsFolder,
                                                              std::string_view bundleName,
                                                              std::string_view versionText,
                                                              std::string_view systemText,
                                                              std::chrono::system_clock::time_point date);

// "1.0.0 (212)"; an empty build number is written "?".
QString appVersionText();

// A mail draft with no recipient that asks for the zip file. `shownWords` names where the file is shown.
QUrl problemReportMailURL(const QString& bundleName, const QString& zipFileName, const QString& shownWords);

} // namespace Sondrel
