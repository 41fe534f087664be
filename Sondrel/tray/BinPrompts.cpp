#include "Sondrel/tray/BinPrompts.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("BinPrompts", text); }

constexpr const char* confirmingButton = "sondrelConfirmingButton";

std::unique_ptr<QMessageBox> makeAlert(QMessageBox::Icon icon, const QString& title, const QString& message,
                                       QWidget* parent) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setIcon(icon);
    alert->setText(title);
    alert->setInformativeText(message);
    alert->setTextFormat(Qt::PlainText);
    // Names are shown as written: the informative text would otherwise read markup.
    keepLabelsPlain(*alert);
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return alert;
}

// Adds a button after those already there. The desktop's button box orders buttons by role, and puts
// some roles in reverse: every button takes the one role that each desktop lays out in the order given,
// so the buttons stand as the alert lists them on every desktop.
QPushButton* addInOrder(QMessageBox& alert, const QString& title) {
    return alert.addButton(title, QMessageBox::ActionRole);
}

void markConfirming(QMessageBox& alert, QPushButton* button) {
    alert.setProperty(confirmingButton, QVariant::fromValue(static_cast<QObject*>(button)));
}

bool runAndAnswer(QMessageBox& alert) {
    alert.exec();
    return wasConfirmed(alert);
}

} // namespace

bool wasConfirmed(const QMessageBox& alert) {
    QObject* confirming = alert.property(confirmingButton).value<QObject*>();
    return confirming && alert.clickedButton() == confirming;
}

std::unique_ptr<QMessageBox> makeTurnOnAlert(QWidget* parent) {
    // Looked up once and kept, as the alert may be asked for again and again.
    static const QString title = tr("Allow moving items to the Bin?");
    static const QString message =
        tr("Velorin only looks at your files unless you turn this on: then it can move items in this tray to the "
           "Bin after you confirm, and never deletes anything. You can turn it off in Settings \u203A General.");
    auto alert = makeAlert(QMessageBox::NoIcon, title, message, parent);
    QPushButton* turnOn = addInOrder(*alert, tr("Turn On"));
    QPushButton* notNow = addInOrder(*alert, tr("Not Now"));
    alert->setDefaultButton(turnOn);
    alert->setEscapeButton(notNow);
    markConfirming(*alert, turnOn);
    return alert;
}

std::unique_ptr<QMessageBox> makeConfirmMoveAlert(const QString& title, const QString& message, QWidget* parent) {
    auto alert = makeAlert(QMessageBox::Warning, title, message, parent);
    QPushButton* move = addInOrder(*alert, tr("Move to Bin"));
    QPushButton* cancel = addInOrder(*alert, tr("Cancel"));
    // Return means Cancel here: only a press of "Move to Bin" itself moves anything.
    move->setAutoDefault(false);
    move->setShortcut(QKeySequence());
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    markConfirming(*alert, move);
    return alert;
}

std::unique_ptr<QMessageBox> makeMoveReportAlert(const QString& title, const QString& message, bool hasBinPath,
                                                 QWidget* parent) {
    auto alert = makeAlert(QMessageBox::Information, title, message, parent);
    QPushButton* show = hasBinPath ? addInOrder(*alert, tr("Show in Bin")) : nullptr;
    QPushButton* ok = addInOrder(*alert, tr("OK"));
    alert->setDefaultButton(ok);
    alert->setEscapeButton(ok);
    markConfirming(*alert, show);
    return alert;
}

bool turnOnAlert(QWidget* parent) { return runAndAnswer(*makeTurnOnAlert(parent)); }

bool confirmMoveAlert(const QString& title, const QString& message, QWidget* parent) {
    return runAndAnswer(*makeConfirmMoveAlert(title, message, parent));
}

bool moveReportAlert(const QString& title, const QString& message, bool hasBinPath, QWidget* parent) {
    return runAndAnswer(*makeMoveReportAlert(title, message, hasBinPath, parent));
}

BinPrompts BinPrompts::standard(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    return {
        .turnOn = [owner] { return turnOnAlert(owner); },
        .confirm = [owner](const QString& title, const QString& message) { return confirmMoveAlert(title, message, owner); },
        .report = [owner](const QString& title, const QString& message, bool hasBinPath) {
            return moveReportAlert(title, message, hasBinPath, owner);
        },
    };
}

} // namespace Sondrel
