#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Sondrel {

class AppModel;
class CustomMinimumSheet;
class ObservedRefresh;

// The choices that shape the duplicate search: the smallest file size (presets or any number of MB),
// one folder to search instead of the default area, the areas to include, and the order of the groups.
// It writes the settings, the model's sort and the search's cloud-folders flag; the search runs again
// by itself. It takes the first of three layouts that fits its width.
class DuplicatesFilterBar final : public QWidget {
    Q_OBJECT

public:
    // What the bar reads of the duplicate search and asks of it. Reads made through observed getters
    // keep the bar current.
    struct Search {
        std::function<std::optional<std::string>()> scope;
        std::function<QString()> scopeText;
        std::function<bool()> includeCloudFolders;
        std::function<void(bool)> setIncludeCloudFolders;
        std::function<void()> chooseFolder;
        std::function<void()> searchDefaultArea;
    };
    enum class Layout : uint8_t { oneRow, twoRows, threeRows };

    DuplicatesFilterBar(AppModel& model, Search search, QWidget* parent = nullptr);

    Layout chosenLayout() const { return layout_; }
    // The widths the first two layouts need; the third fits any width.
    int widthNeeded(Layout layout) const;

    QComboBox& minimumMenu() const { return *minimum_; }
    QComboBox& sortMenu() const { return *sort_; }
    QLabel& scopeLabel() const { return *scope_; }
    QPushButton& chooseButton() const { return *choose_; }
    QPushButton& defaultAreaButton() const { return *defaultArea_; }
    QCheckBox& cloudToggle() const { return *cloud_; }
    QCheckBox& clutterToggle() const { return *clutter_; }
    QCheckBox& libraryToggle() const { return *library_; }
    // The custom-minimum sheet while it is open.
    CustomMinimumSheet* customSheet() const { return sheet_; }

    // Reads everything again, for a search whose reads are not observed.
    void refreshNow();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void refresh();
    void minimumChosen(int index);
    void openCustomSheet();
    void setInclude(int64_t area, bool on);
    void arrange(Layout layout);

    AppModel& model_;
    Search search_;
    Layout layout_ = Layout::oneRow;
    QComboBox* minimum_ = nullptr;
    QWidget* folderRow_ = nullptr;
    QLabel* scope_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* defaultArea_ = nullptr;
    QWidget* includeGroup_ = nullptr;
    QCheckBox* cloud_ = nullptr;
    QCheckBox* clutter_ = nullptr;
    QCheckBox* library_ = nullptr;
    QComboBox* sort_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    CustomMinimumSheet* sheet_ = nullptr;
    ObservedRefresh* refresher_ = nullptr;
};

} // namespace Sondrel
