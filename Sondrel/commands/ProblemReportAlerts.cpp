/*
 * Builds two message boxes and turns the button pressed in each into an answer. The static
 * functions only configure a box and name its parts, while askToMakeFile and askToCompose create
 * one without a parent, run it with exec and read the outcome before the box is destroyed. Both
 * recognise the accepting button as the box's default button, so makeFileAlert and composeAlert
 * must keep making it the default.
 */
#include "Sondrel/commands/ProblemReportAlerts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ProblemReportAlerts", text); }

} // namespace

std::unique_ptr<QMessageBox> ProblemReportAlerts::makeFileAlert(const PlatformWording& wording, QWidget* parent) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setObjectName(QStringLiteral("reportProblem"));
    alert->setIcon(QMessageBox::Information);
    alert->setWindowTitle(tr("Report a Problem"));
    alert->setText(tr("Report a Problem"));
    alert->setTextFormat(Qt::PlainText);
    // Giving both values to one arg call fills %1 and %2 in a single pass, so a "%2" inside the
    // first value would not be replaced.
    alert->setInformativeText(tr("%1 makes a file with its version, the version of %2 and its log, with every file "
                                 "and folder name hidden. It sends nothing: you choose whether to email the file.")
                                  .arg(appBundleName(), wording.system));
    keepLabelsPlain(*alert);
    auto* paths = new QCheckBox(tr("Include file paths from this session (they show folder and file names)"));
    paths->setObjectName(QStringLiteral("reportProblemPaths"));
    // The message box takes ownership of the checkbox. It starts unticked, so askToMakeFile
    // answers false unless the user ticks it.
    alert->setCheckBox(paths);
    QPushButton* make = alert->addButton(tr("Make File"), QMessageBox::AcceptRole);
    make->setObjectName(QStringLiteral("reportProblemMake"));
    alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(make);
    return alert;
}

std::unique_ptr<QMessageBox> ProblemReportAlerts::composeAlert(const PlatformWording& wording,
                                                               const QString& zipFileName, QWidget* parent) {
    auto alert = std::make_unique<QMessageBox>(parent);
    alert->setObjectName(QStringLiteral("reportProblemShown"));
    alert->setIcon(QMessageBox::Information);
    const QString title = tr("The file is in %1").arg(wording.fileManager);
    alert->setWindowTitle(title);
    alert->setText(title);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(tr("Attach %1 to an email to send it.").arg(zipFileName));
    // The file's name is shown as written.
    keepLabelsPlain(*alert);
    QPushButton* compose = alert->addButton(tr("Compose Email"), QMessageBox::AcceptRole);
    compose->setObjectName(QStringLiteral("reportProblemCompose"));
    alert->addButton(tr("Done"), QMessageBox::RejectRole);
    alert->setDefaultButton(compose);
    return alert;
}

std::optional<bool> ProblemReportAlerts::askToMakeFile() {
    auto alert = makeFileAlert(wording_);
    QAbstractButton* make = alert->defaultButton();
    alert->exec();
    // Cancel, Escape and closing the window all end here, so a returned false means that the file
    // is wanted without paths, not that the user declined.
    if (alert->clickedButton() != make) return std::nullopt;
    return alert->checkBox()->isChecked();
}

bool ProblemReportAlerts::askToCompose(const QString& zipFileName) {
    auto alert = composeAlert(wording_, zipFileName);
    QAbstractButton* compose = alert->defaultButton();
    alert->exec();
    return alert->clickedButton() == compose;
}

} // namespace Sondrel
