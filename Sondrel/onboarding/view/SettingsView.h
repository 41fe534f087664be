#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QList>
#include <QTabWidget>
#include <QUrl>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/SettingsPrompts.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLayout;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace Sondrel {

class AppModel;
class ObservedRefresh;
struct AppSettings;

// The Settings window's content: six tabs over the model's settings and selected tab. Every control
// shows the model's value and writes a change back at once; nothing is buffered here. Clearing the
// saved scans and checking for updates leave through the actions given, each absent when the model
// cannot do it. GUI thread.
class SettingsView : public QTabWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> clearSavedScans;
        std::function<void()> checkForUpdates;
        // Whether this program can check at all; when not, the switch shows off and cannot be turned
        // on, and the saved setting is left as it is.
        bool checksForUpdates = true;
    };

    // Each tab's page: 500 wide at least (wider when the row of tabs needs it), 320 high.
    static constexpr int pageWidth = 500;
    static constexpr int pageHeight = 320;

    // `prompts`: the alerts and the folder chooser; the modal dialogs when none is given.
    SettingsView(AppModel& model, Actions actions, std::shared_ptr<SettingsPrompts> prompts = nullptr,
                 PlatformWording wording = PlatformWording::linux(), QWidget* parent = nullptr);
    ~SettingsView() override;

    // Excludes the folders among dropped URLs, one after the other in drop order.
    void dropUrls(const QList<QUrl>& urls);
    // "Add Folder…": excludes the folders chosen, in the chooser's order.
    void addFolders();
    // The exact bytes of the URLs that may be excluded, in order: local paths that are folders
    // themselves (a symbolic link is not one: scans never follow it) and are valid UTF-8, since the
    // settings are stored as JSON text.
    static std::vector<std::string> excludableFolders(const QList<QUrl>& urls);

    // Whether the Photos alert is up.
    bool showsPhotosExplanation() const { return showsPhotosExplanation_; }

    void refreshNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Stepper;

    static QFormLayout* form();
    QWidget* page(QLayout* layout);
    void showTabIcons();
    void paintAsNote(QLabel* label) const;
    QWidget* makeGeneral();
    QWidget* makeExclusions();
    QWidget* makeInsights();
    QWidget* makeCloudPhotos();
    QWidget* makeUpdates();
    QWidget* makeData();
    QLabel* note(const QString& text);
    void addStepper(QFormLayout* form, Stepper stepper);
    void refresh();
    void showExclusions(const std::vector<std::string>& exclusions);
    void exclude(const std::vector<std::string>& folders);
    void removeExclusion(const std::string& path);
    void includePhotosToggled(bool on);
    void clearSavedScans();

    AppModel& model_;
    Actions actions_;
    std::shared_ptr<SettingsPrompts> prompts_;
    PlatformWording wording_;
    ObservedRefresh* refresher_ = nullptr;
    bool showsPhotosExplanation_ = false;

    std::vector<QLabel*> notes_;
    QComboBox* units_ = nullptr;
    QCheckBox* openLastScan_ = nullptr;
    QCheckBox* allowMoveToBin_ = nullptr;
    QListWidget* exclusions_ = nullptr;
    std::vector<std::string> shownExclusions_;
    bool exclusionsShown_ = false;
    std::vector<Stepper> steppers_;
    QCheckBox* includePhotos_ = nullptr;
    QCheckBox* checkForUpdates_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QPushButton* clearSavedScans_ = nullptr;
};

} // namespace Sondrel
