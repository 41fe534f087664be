#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "Sondrel/overview/PreviewContent.h"
#include "Sondrel/tray/QuickLookPresenting.h"

class QDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace Sondrel {

class Executor;
class WorkspaceOpening;

// The preview: one window, not modal, reused by every show. The item is read off the GUI thread; a
// picture or the start of a text is shown, anything else as its name, kind and size with "Open".
class SystemQuickLook : public QuickLookPresenting {
public:
    // Without executors the item is read in the call. `useBinaryUnits` is read anew for each item
    // shown; without it sizes are in decimal units.
    SystemQuickLook(Executor* reader = nullptr, Executor* gui = nullptr, std::shared_ptr<WorkspaceOpening> workspace = nullptr,
                    std::function<bool()> useBinaryUnits = {});
    ~SystemQuickLook() override;

    void show(const QUrl& url) override;

    // The window, once something has been shown.
    QDialog* dialog() const { return dialog_; }
    // Fills the window with `content` for the item at `url`.
    void present(const QUrl& url, const PreviewContent& content);

private:
    void makeDialog();

    Executor* reader_;
    Executor* gui_;
    std::shared_ptr<WorkspaceOpening> workspace_;
    std::function<bool()> useBinaryUnits_;
    QPointer<QDialog> dialog_;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* picture_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* facts_ = nullptr;
    QPushButton* open_ = nullptr;
    QUrl shown_;
    uint64_t request_ = 0;
};

} // namespace Sondrel
