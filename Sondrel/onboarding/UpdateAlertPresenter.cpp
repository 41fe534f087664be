/*
 * Turns the outcomes of an update check into message boxes. Each box is opened without blocking
 * and deletes itself when closed, so the presenter keeps no pointer to it and several may be open
 * at once. Only the alert for a newer version carries an action, which calls the openPage
 * callback.
 */
#include "Sondrel/onboarding/UpdateAlertPresenter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("UpdateAlertPresenter", text); }

} // namespace

UpdateAlertPresenter::UpdateAlertPresenter(QString appName, std::function<void(const QUrl&)> openPage, QWidget* parent)
    : appName_(std::move(appName)), openPage_(std::move(openPage)), parent_(parent) {}

// The box is returned unopened. It deletes itself only on closing, so a caller that never shows it
// must delete it or leave it to the parent.
QMessageBox* UpdateAlertPresenter::makeAvailableAlert(const QString& version, const QUrl& page) {
    auto* box = new QMessageBox(parent_);
    box->setObjectName(QStringLiteral("updateAvailable"));
    box->setIcon(QMessageBox::Information);
    // The version comes from the server: shown as written.
    box->setTextFormat(Qt::PlainText);
    // Both values are filled in by one call, so a "%1" inside the name is not replaced in turn.
    box->setText(tr("%1 %2 is available.").arg(appName_, version));
    QPushButton* open = box->addButton(tr("Open Download Page"), QMessageBox::AcceptRole);
    box->addButton(tr("Later"), QMessageBox::RejectRole);
    box->setDefaultButton(open);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The callback and the address are copied into the connection, so the button works even if the
    // presenter is gone.
    QObject::connect(open, &QPushButton::clicked, box, [openPage = openPage_, page] {
        if (openPage) openPage(page);
    });
    return box;
}

void UpdateAlertPresenter::updateAvailable(const QString& version, const QUrl& page, bool) {
    // open() returns at once, so the checker is not held up while the user decides.
    makeAvailableAlert(version, page)->open();
}

void UpdateAlertPresenter::upToDate(const QString& version) {
    auto* box = new QMessageBox(QMessageBox::Information, QString(), tr("%1 %2 is the latest version.").arg(appName_, version),
                                QMessageBox::Ok, parent_);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void UpdateAlertPresenter::checkFailed(const QString& reason) {
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), tr("The update check failed."), QMessageBox::Ok, parent_);
    // The reason may hold the socket's words about the server: shown as escapes where they could reorder
    // or break the text.
    box->setDetailedText(displayText(reason.toStdString()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Deliberately empty, for checks the user started as well.
void UpdateAlertPresenter::checkRefused(const UpdateRefusal&, bool) {}

} // namespace Sondrel
