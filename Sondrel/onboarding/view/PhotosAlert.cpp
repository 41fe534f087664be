/*
 * Asks the Photos question without blocking the caller. present() builds the alert with make(),
 * connects the answer to the alert's closing and opens it; the answer arrives later, from the
 * event loop.
 */
#include "Sondrel/onboarding/view/PhotosAlert.h"

#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

QMessageBox* PhotosAlert::make(QWidget* parent, const QString& message) {
    auto* alert = new QMessageBox(parent);
    alert->setObjectName(QStringLiteral("photosAlert"));
    // The alert frees itself on closing, so a caller must not keep the pointer beyond that or
    // delete it again.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Question);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(QMessageBox::tr("Include Photos library?"));
    alert->setInformativeText(message);
    keepLabelsPlain(*alert);
    QPushButton* confirm = alert->addButton(QMessageBox::tr("Continue"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("photosContinue"));
    QPushButton* notNow = alert->addButton(QMessageBox::tr("Not Now"), QMessageBox::RejectRole);
    notNow->setObjectName(QStringLiteral("photosNotNow"));
    alert->setDefaultButton(confirm);
    alert->setEscapeButton(notNow);
    return alert;
}

void PhotosAlert::present(QWidget* parent, const QString& message, Answer answer) {
    QMessageBox* alert = make(parent, message);
    // The answer is moved into the lambda because present() returns while the alert is still open.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, answer = std::move(answer)](int) {
        const auto* confirm = alert->findChild<QPushButton*>(QStringLiteral("photosContinue"));
        // Only a click on this button counts as yes; Escape reports the "Not Now" button and so
        // gives false.
        answer(confirm != nullptr && alert->clickedButton() == confirm);
    });
    alert->open();
}

} // namespace Sondrel
