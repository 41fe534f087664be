#pragma once

#include <functional>

#include <QString>

class QMessageBox;
class QWidget;

namespace Sondrel {

// The question asked before Photos is included: "Include Photos library?" with the explanation,
// "Continue" (the default) and "Not Now" (also Escape). Made injectable so pages can be tested
// without a real alert: a presenter shows the question over `parent` and calls `answer` exactly once,
// with true for "Continue" and false for "Not Now" or any other way of closing it.
struct PhotosAlert {
    using Answer = std::function<void(bool confirmed)>;
    using Presenter = std::function<void(QWidget* parent, const QString& message, Answer answer)>;

    // The window-modal alert, not yet shown (the gallery draws it). It deletes itself when closed.
    static QMessageBox* make(QWidget* parent, const QString& message);
    // Opens the alert window-modally and answers when it closes.
    static void present(QWidget* parent, const QString& message, Answer answer);
};

} // namespace Sondrel
