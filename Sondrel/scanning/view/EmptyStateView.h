#pragma once

#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "Sondrel/scanning/EmptyStateKind.h"
#include "Sondrel/scanning/ScanningViewModel.h"

class QLabel;
class QPushButton;

namespace Sondrel {

class ObservedRefresh;
class ScanProgressBar;

// A screen with nothing to show, explaining itself: a symbol, a title, a sentence or two, then its one
// button, or a busy line in the button's place, and the running scan's progress under it when given.
// Centred in whatever space it is offered.
class EmptyStateView : public QWidget {
    Q_OBJECT

public:
    static constexpr int explanationWidth = 340;

    // `onAction` none shows the state's button disabled; a busy text replaces the button.
    EmptyStateView(EmptyStateKind kind, std::function<void()> onAction, ScanningViewModel* scan,
                   std::optional<QString> busyText, QWidget* parent = nullptr);

    EmptyStateKind kind() const { return kind_; }
    QPushButton* actionButton() const { return button_; }
    // The snippet's status line: "2.4 GB found · about 42%".
    static QString snippetText(const ScanningViewModel& scan);

private:
    void refreshSnippet();

    EmptyStateKind kind_;
    QPushButton* button_ = nullptr;
    QPointer<ScanningViewModel> scan_;
    ScanProgressBar* snippetBar_ = nullptr;
    QLabel* snippetLine_ = nullptr;
    ObservedRefresh* refresher_ = nullptr;
};

} // namespace Sondrel
