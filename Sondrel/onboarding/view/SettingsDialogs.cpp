/*
 * Asks the Settings window's questions and waits for each answer. The public questions build their
 * dialog with the matching static maker, run it with exec() and turn the result into a bool or a
 * list of URLs. exec() runs a nested event loop, so other events are handled before the call
 * returns, and callers must expect their own state to have changed.
 */
#include "Sondrel/onboarding/view/SettingsDialogs.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

// Looks the texts up under the context "SettingsDialogs", which is where their translations must
// be filed.
QString tr(const char* text) { return QCoreApplication::translate("SettingsDialogs", text); }

} // namespace

bool SettingsDialogs::confirmPhotos(QWidget* parent, const QString& explanation) {
    const auto alert = photosAlert(explanation, parent);
    alert->exec();
    // The buttons are local to photosAlert, so the answer is told by role: only "Continue" has
    // AcceptRole.
    return alert->buttonRole(alert->clickedButton()) == QMessageBox::AcceptRole;
}

bool SettingsDialogs::confirmClearSavedScans(QWidget* parent) {
    const auto alert = clearAlert(parent);
    alert->exec();
    return alert->buttonRole(alert->clickedButton()) == QMessageBox::DestructiveRole;
}

QList<QUrl> SettingsDialogs::chooseFolders(QWidget* parent) {
    const auto chooser = folderChooser(parent);
    // A cancelled chooser gives an empty list, which callers can treat like a choice of nothing.
    if (chooser->exec() != QDialog::Accepted) return {};
    return chooser->selectedUrls();
}

std::unique_ptr<QMessageBox> SettingsDialogs::photosAlert(const QString& explanation, QWidget* parent) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setIcon(QMessageBox::Question);
    alert->setWindowTitle(tr("Include Photos library?"));
    alert->setText(tr("Include Photos library?"));
    alert->setInformativeText(explanation);
    alert->setTextFormat(Qt::PlainText);
    keepLabelsPlain(*alert);
    QPushButton* proceed = alert->addButton(tr("Continue"), QMessageBox::AcceptRole);
    QPushButton* notNow = alert->addButton(tr("Not Now"), QMessageBox::RejectRole);
    alert->setDefaultButton(proceed);
    alert->setEscapeButton(notNow);
    return alert;
}

std::unique_ptr<QMessageBox> SettingsDialogs::clearAlert(QWidget* parent) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(tr("Clear all saved scans?"));
    alert->setText(tr("Clear all saved scans?"));
    alert->setInformativeText(tr("This removes the app's own saved results. Your files aren't touched."));
    alert->setTextFormat(Qt::PlainText);
    keepLabelsPlain(*alert);
    alert->addButton(tr("Clear Saved Scans"), QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    // Cancel is both the default and the Escape button, so neither Enter nor Escape on a freshly
    // opened alert clears anything.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    return alert;
}

std::unique_ptr<QFileDialog> SettingsDialogs::folderChooser(QWidget* parent) {
    // The desktop's own dialogs choose one folder at a time; Qt's lets the user pick several.
    auto chooser = std::make_unique<QFileDialog>(parent);
    // This must come before the views are looked up below: a native dialog has no Qt child views
    // to find.
    chooser->setOption(QFileDialog::DontUseNativeDialog);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    // Directory mode allows one selected folder, so the selection mode is changed after
    // setFileMode, which would set it back. The list and the detail view are separate widgets
    // under Qt's own object names, and both need it.
    for (auto* view : chooser->findChildren<QAbstractItemView*>(QStringLiteral("listView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto* view : chooser->findChildren<QAbstractItemView*>(QStringLiteral("treeView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return chooser;
}

} // namespace Sondrel
