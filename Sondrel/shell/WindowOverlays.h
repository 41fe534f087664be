#pragma once

#include <optional>

#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/model/ActionProblem.h"
#include "Sondrel/scanning/view/UnreadableItemsSheet.h"
#include "Tarnwick/scan/ScanRoot.h"

class QWidget;

namespace Sondrel {

class ShellModel;

// What the window shows over or in front of its screens, each exactly while its model value is set:
// the command palette, the "Making the report…" badge, the Info panel sheet, the alert for a failed
// action and the question before a network volume is scanned. Closing one clears its value; a value
// cleared elsewhere closes it.
class WindowOverlays : public QObject {
    Q_OBJECT

public:
    static constexpr int badgeMargin = 14;

    // `host` is the widget the palette and the badge are drawn over; the alerts and the sheet belong
    // to `window`.
    WindowOverlays(ShellModel& model, QWidget* window, QWidget* host);

    // Reads the model's values; called inside the window's observed refresh.
    void refresh();
    // Places the palette and the badge after the host changed size.
    void place();

    // The palette while it is open; null otherwise.
    CommandPalette* palette() const { return palette_; }
    QWidget* badge() const { return badge_; }
    QDialog* infoSheet() const { return sheet_; }
    QMessageBox* problemAlert() const { return problem_; }
    QMessageBox* networkAlert() const { return network_; }
    UnreadableItemsSheet* unreadableSheet() const { return unreadable_; }
    // The sheet of a scan's unreadable items, in place of any shown before.
    void showUnreadable(const UnreadableItemsSheet::Content& content);

    // The alert's title and message for a problem: "That didn't work" and the message, or the
    // state's title and explanation.
    static QString problemTitle(const ActionProblem& problem);
    static QString problemMessage(const ActionProblem& problem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showProblem(const ActionProblem& problem);
    void showNetwork();
    void showSheet(const InfoPanelModel& info);

    ShellModel& model_;
    QWidget* window_;
    QWidget* host_;
    QPointer<CommandPalette> palette_;
    QWidget* badge_;
    QPointer<QDialog> sheet_;
    std::optional<InfoPanelModel> shownInfo_;
    QPointer<QMessageBox> problem_;
    std::optional<ActionProblem> shownProblem_;
    QPointer<QMessageBox> network_;
    QPointer<UnreadableItemsSheet> unreadable_;
};

} // namespace Sondrel
