/*
 * Gathers the display names of the chosen tray items into one text, which goes either to the
 * pasteboard or back to the caller as mime data.
 */
#include "Sondrel/tray/CopyTrayNames.h"

#include <QMimeData>
#include <QStringList>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel {

std::unique_ptr<QMimeData> copyTrayNames(const std::set<std::string>& ids, const ReviewTray& tray, Pasteboard* pasteboard) {
    QStringList names;
    for (const TrayItem& item : tray.items())
        if (ids.contains(item.path)) names << displayText(item.name);
    const QString text = names.join(QLatin1Char('\n'));
    // Leaving before the clear below keeps the pasteboard's old contents when nothing matched.
    if (text.isEmpty()) return nullptr;
    if (pasteboard != nullptr) {
        pasteboard->clear();
        pasteboard->setText(text);
        return nullptr;
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace Sondrel
