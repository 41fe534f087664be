/*
 * Asks whether a cloud item may be opened and hands the reply to a callback. confirm() builds the
 * alert, opens it and returns at once; the answer comes later from the event loop, when the alert
 * finishes. The alert deletes itself on closing, so nothing here keeps a pointer to it.
 */
#include "Sondrel/overview/CloudConsentAlert.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/model/base/ByteCountFormat.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("CloudConsentAlert", text); }

} // namespace

CloudConsentAlert::CloudConsentAlert(std::function<bool()> useBinaryUnits) : useBinaryUnits_(std::move(useBinaryUnits)) {}

QString CloudConsentAlert::title() { return tr("Open this cloud item?"); }

QString CloudConsentAlert::informativeText(std::optional<uint64_t> size, const QString& provider, bool useBinaryUnits) {
    if (!size) return tr("This may download an unknown amount from %1.").arg(provider);
    // Both places are filled in one arg() call, so a "%1" inside the provider's name stays as it
    // is.
    return tr("This may download up to %1 from %2.").arg(formatByteCount(*size, useBinaryUnits), provider);
}

void CloudConsentAlert::confirm(std::optional<uint64_t> size, const QString& provider, std::function<void(bool)> answer) {
    // Without a function to ask, sizes are shown in decimal units.
    const bool binary = useBinaryUnits_ && useBinaryUnits_();
    auto* alert = new QMessageBox(QApplication::activeWindow());
    alert->setObjectName(QStringLiteral("cloudConsent"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setTextFormat(Qt::PlainText);
    alert->setText(title());
    alert->setInformativeText(informativeText(size, provider, binary));
    // The provider can come from a folder's name: never read as markup.
    if (auto* label = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    QPushButton* open = alert->addButton(tr("Open"), QMessageBox::AcceptRole);
    QPushButton* cancel = alert->addButton(tr("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    alert->setEscapeButton(cancel);
    // Runs however the alert ends, so `answer` gets exactly one reply and must be callable. Only a
    // click on Open, or Return on it as the default, gives true.
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, open, answer = std::move(answer)](int) {
        answer(alert->clickedButton() == open);
    });
    alert->open();
}

} // namespace Sondrel
