#include "Sondrel/reports/ReportWriter.h"

namespace Sondrel {

ReportWriter::Chooser ReportWriter::savePanelChooser(Panel) {
    return [](const QString&, const QString&) -> std::optional<Choice> { return std::nullopt; };
}

} // namespace Sondrel
