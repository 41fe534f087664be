#pragma once

#include <memory>

#include "Sondrel/onboarding/SettingsPrompts.h"

class QFileDialog;
class QMessageBox;

namespace Sondrel {

// The Settings window's questions as modal message boxes and a folder chooser.
class SettingsDialogs final : public SettingsPrompts {
public:
    bool confirmPhotos(QWidget* parent, const QString& explanation) override;
    bool confirmClearSavedScans(QWidget* parent) override;
    QList<QUrl> chooseFolders(QWidget* parent) override;

    // The alerts and the chooser, not yet shown (also for tests and pictures of them).
    static std::unique_ptr<QMessageBox> photosAlert(const QString& explanation, QWidget* parent = nullptr);
    static std::unique_ptr<QMessageBox> clearAlert(QWidget* parent = nullptr);
    static std::unique_ptr<QFileDialog> folderChooser(QWidget* parent = nullptr);
};

} // namespace Sondrel
