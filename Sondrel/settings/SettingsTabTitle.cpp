#include "Sondrel/settings/SettingsTabTitle.h"

#include <QCoreApplication>

namespace Sondrel {

QString title(SettingsTab tab) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("SettingsTab", text); };
    switch (tab) {
    case SettingsTab::general: return tr("General");
    case SettingsTab::exclusions: return tr("Exclusions");
    case SettingsTab::insights: return tr("Insights");
    case SettingsTab::cloudPhotos: return tr("Cloud & Photos");
    case SettingsTab::updates: return tr("Updates");
    case SettingsTab::data: return tr("Data");
    }
    return {};
}

} // namespace Sondrel
