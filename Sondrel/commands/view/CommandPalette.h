#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "Sondrel/model/AppCommand.h"
#include "Sondrel/commands/PaletteResults.h"

class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace Sondrel {

class AppModel;
class CommandRegistry;
class ObservedRefresh;
class PaletteRowButton;

// The card over the main window where the user types to run a command, go to a folder or file of the
// open scan, or open a Settings tab. It covers its parent: a click beside the card closes it. All it
// keeps of its own is the selected row; the query, the waiting command and the names found live in
// the model, and the rows are rebuilt from them on every change.
class CommandPalette : public QWidget {
    Q_OBJECT

public:
    struct Row {
        enum class Kind : uint8_t { command, folder, file, setting };

        Kind kind = Kind::command;
        AppCommand command;
        // A folder's or file's node, and the generation of the tree it indexes.
        int32_t node = -1;
        uint64_t generation = 0;
        SettingEntry setting;

        // "c:<command id>", "d:<node>", "f:<node>" or "s:<setting title>".
        QString id() const;
    };

    struct Section {
        QString title;
        std::vector<Row> rows;
    };

    static constexpr int cardWidth = 480;
    static constexpr int cardTop = 62;
    static constexpr int rowHeight = 29;
    static constexpr int headerHeight = 23;
    static constexpr int indexingHeight = 30;
    static constexpr int listBottom = 6;
    static constexpr int listLimit = 360;

    CommandPalette(AppModel& model, std::function<void()> openSettings, QWidget* parent);
    CommandPalette(AppModel& model, std::function<void()> openSettings, QWidget* parent, const CommandRegistry& registry);
    ~CommandPalette() override;

    // What the model's state offers: nothing while a command waits for its text.
    PaletteResults results() const;
    // The shown sections, in the order Commands, Folders, Files, Settings, each only with rows; ids and
    // titles that no longer resolve give no row.
    std::vector<Section> sections(const PaletteResults& results) const;
    QString placeholder() const;
    // The query, "|", and the ready name index's generation (0 without one).
    QString searchKey() const;
    // Return in the field: the selected row, or the waiting command's text.
    void submit(const std::vector<Row>& rows);
    // Runs rows[index]; nothing outside the list or for a disabled command.
    void run(const std::vector<Row>& rows, int index);

    // The list's height for these sections.
    static int listHeight(const std::vector<Section>& sections, bool indexing);

    int selected() const { return selected_; }
    const std::vector<Row>& rows() const { return rows_; }
    QFrame* card() const { return card_; }
    QLineEdit* field() const { return field_; }
    QScrollArea* list() const { return list_; }
    QLabel* indexingLine() const { return indexing_; }
    // The row widget with this id, or null.
    PaletteRowButton* rowButton(const QString& id) const;

    // Reads the model now instead of on the next turn of the event loop.
    void refreshNow();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuild(const std::vector<Section>& sections, bool indexing);
    void select(int index);
    void placeCard();
    void placeRows();
    // Symbols are drawn once per opening, not once per row and redraw.
    const QPixmap& symbol(const std::string& name);

    AppModel& model_;
    const CommandRegistry& registry_;
    std::function<void()> openSettings_;
    int selected_ = 0;
    std::optional<QString> shownQuery_;
    std::optional<QString> searchedKey_;
    std::vector<Row> rows_;
    std::vector<PaletteRowButton*> buttons_;
    QFrame* card_;
    QLineEdit* field_;
    QScrollArea* list_;
    QWidget* content_;
    // The indexing line, the headers and the rows, top to bottom.
    std::vector<QWidget*> items_;
    QLabel* indexing_ = nullptr;
    ObservedRefresh* refresher_;
    std::map<std::string, QPixmap> symbols_;
};

} // namespace Sondrel
