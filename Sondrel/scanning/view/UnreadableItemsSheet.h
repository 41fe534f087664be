#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/scan/ScanIssue.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace Sondrel {

// The items a scan could not read, each with why, for the user to go and fix: the selected one opens
// in the file manager (so does a double-click). Paths are shown as plain text.
class UnreadableItemsSheet : public QDialog {
    Q_OBJECT

public:
    struct Content {
        QString title;
        std::vector<Tarnwick::ScanIssue> issues;
        bool operator==(const Content&) const = default;
    };
    // Shows one path (bytes) in the file manager; `shown` learns later whether it did.
    using Reveal = std::function<void(const std::string& path, std::function<void(bool shown)> shown)>;

    UnreadableItemsSheet(const Content& content, Reveal reveal, PlatformWording wording = PlatformWording::linux(),
                         QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    // Reveals the selected item; the failure line shows when nothing showed it.
    void revealSelected();

private:
    Reveal reveal_;
    PlatformWording wording_;
    std::vector<std::string> paths_;
    QTreeWidget* list_;
    QPushButton* show_;
    QLabel* failure_;
};

} // namespace Sondrel
