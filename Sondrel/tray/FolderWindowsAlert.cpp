/*
 * Builds a question about opening many file manager windows, runs it modally and reads the answer
 * from the clicked button. Building and reading are tied together by the confirm button's object
 * name, so the translated label plays no part in the answer and both places must use the same
 * name.
 */
#include "Sondrel/tray/FolderWindowsAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

std::unique_ptr<QMessageBox> makeOpeningFinderWindowsAlert(int count, QWidget* parent, const PlatformWording& wording) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setObjectName(QStringLiteral("openWindows"));
    // Window modality blocks the parent's window; without a parent the whole application is
    // blocked instead.
    alert->setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setIcon(QMessageBox::NoIcon);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(QCoreApplication::translate("ReviewTrayView", "Open %1 %2 windows?").arg(count).arg(wording.fileManagerNoun));
    alert->setInformativeText(
        QCoreApplication::translate("ReviewTrayView", "The items are in %1 different folders, and %2 shows each folder in its own window.")
            .arg(count)
            .arg(wording.fileManager));
    keepLabelsPlain(*alert);
    QPushButton* open = alert->addButton(QCoreApplication::translate("ReviewTrayView", "Open Windows"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("openWindowsConfirm"));
    QPushButton* cancel = alert->addButton(QCoreApplication::translate("ReviewTrayView", "Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    // Escape or closing the box counts as Cancel, so opensWindows then answers false.
    alert->setEscapeButton(cancel);
    return alert;
}

bool opensWindows(const QMessageBox& alert) {
    const QAbstractButton* clicked = alert.clickedButton();
    // No button is recorded before the alert has run, and that counts as a no.
    return clicked != nullptr && clicked->objectName() == QStringLiteral("openWindowsConfirm");
}

bool confirmOpeningFinderWindows(int count) {
    const auto alert = makeOpeningFinderWindowsAlert(count, QApplication::activeWindow());
    alert->exec();
    return opensWindows(*alert);
}

} // namespace Sondrel
