#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QWidget;

namespace Sondrel {

// The questions the Settings window asks, so that tests can answer them.
class SettingsPrompts {
public:
    virtual ~SettingsPrompts() = default;

    // "Include Photos library?" with `explanation`: true for Continue, false for Not Now.
    virtual bool confirmPhotos(QWidget* parent, const QString& explanation) = 0;
    // "Clear all saved scans?": true for Clear Saved Scans, false for Cancel.
    virtual bool confirmClearSavedScans(QWidget* parent) = 0;
    // "Add Folder…": the chosen folders in the order chosen; none when cancelled.
    virtual QList<QUrl> chooseFolders(QWidget* parent) = 0;
};

} // namespace Sondrel
