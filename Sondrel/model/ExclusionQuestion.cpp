/*
 * Builds the question whether to exclude a folder from scans and turns the answer into a bool. The
 * box is made apart from being shown, so ask only has to run it and look at the clicked button.
 */
#include "Sondrel/model/ExclusionQuestion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "Sondrel/model/base/DisplayText.h"

namespace Sondrel {

std::unique_ptr<QMessageBox> ExclusionQuestion::make(const std::string& path, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    // Window modality needs a window to block; without a parent the box blocks the whole
    // application instead.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->setIcon(QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    box->setText(QCoreApplication::translate("AppModel", "Exclude this folder from scans?"));
    box->setInformativeText(displayText(path));
    // The informative label reads markup unless told otherwise.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
    QPushButton* exclude = box->addButton(QCoreApplication::translate("AppModel", "Exclude"), QMessageBox::AcceptRole);
    box->addButton(QCoreApplication::translate("AppModel", "Cancel"), QMessageBox::RejectRole);
    exclude->setObjectName(QStringLiteral("exclude"));
    box->setDefaultButton(exclude);
    return box;
}

bool ExclusionQuestion::ask(const std::string& path) {
    const auto box = make(path, QApplication::activeWindow());
    box->exec();
    // The button is known by its object name, since its label changes with the language. No
    // clicked button counts as "no".
    const auto* clicked = box->clickedButton();
    return clicked != nullptr && clicked->objectName() == QStringLiteral("exclude");
}

} // namespace Sondrel
