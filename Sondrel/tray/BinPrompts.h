#pragma once

#include <functional>
#include <memory>

#include <QString>

class QMessageBox;
class QWidget;

namespace Sondrel {

// The three questions of a move to the Bin, each answered before the caller goes on. Tests and
// automated runs put other functions in their place.
struct BinPrompts {
    std::function<bool()> turnOn;                                                // may moving be turned on?
    std::function<bool(const QString& title, const QString& message)> confirm;  // may this plan be carried out?
    std::function<bool(const QString& title, const QString& message, bool hasBinPath)> report; // show them in the Bin?

    // The standard alerts below, parented to `parent` (may be null).
    static BinPrompts standard(QWidget* parent);
    // The standard alerts, application-modal.
    static BinPrompts alerts() { return standard(nullptr); }
};

// The alerts, made but not run, so that their buttons can be looked at.
std::unique_ptr<QMessageBox> makeTurnOnAlert(QWidget* parent);
// Warning icon; "Cancel" answers Return and Escape; "Move to Bin" has no key of its own.
std::unique_ptr<QMessageBox> makeConfirmMoveAlert(const QString& title, const QString& message, QWidget* parent);
// "Show in Bin" only with a path in the Bin to show, then "OK".
std::unique_ptr<QMessageBox> makeMoveReportAlert(const QString& title, const QString& message, bool hasBinPath,
                                                 QWidget* parent);

// Run modally: true exactly when the first button ("Turn On", "Move to Bin", "Show in Bin") ended it.
bool turnOnAlert(QWidget* parent);
bool confirmMoveAlert(const QString& title, const QString& message, QWidget* parent);
bool moveReportAlert(const QString& title, const QString& message, bool hasBinPath, QWidget* parent);

// Whether the first button ended an alert made above.
bool wasConfirmed(const QMessageBox& alert);

} // namespace Sondrel
