/*
 * Checks the message boxes that UpdateAlertPresenter builds, with no update check behind them.
 * Each test makes its own presenter and hands it a callback in place of a browser, so a click
 * opens nothing outside the process. One test clicks a box, one saves pictures of it, and one
 * reads the details of a failure.
 */
#include "Sondrel/onboarding/UpdateAlertTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPalette>
#include <QtTest>

#include "Sondrel/onboarding/UpdateAlertPresenter.h"

using namespace Sondrel;

void UpdateAlertTest::theAvailableAlertOpensOnlyTheGivenPage() {
    QList<QUrl> opened;
    UpdateAlertPresenter presenter(QStringLiteral("Velorin"), [&](const QUrl& url) { opened << url; });
    QMessageBox* box = presenter.makeAvailableAlert(QStringLiteral("1.5"), QUrl("https://example.org/download"));
    QCOMPARE(box->text(), QString("Velorin 1.5 is available."));
    QStringList buttons;
    QAbstractButton* open = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        buttons << button->text();
        if (button->text() == "Open Download Page") open = button;
    }
    // Sorting makes the comparison independent of the order in which the box lists its buttons.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Later", "Open Download Page"}));
    QVERIFY(open);
    // No event loop runs between the click and the comparison, so the callback has to be called
    // within click(), and exactly once.
    open->click();
    QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/download")});
    delete box;
}

void UpdateAlertTest::writesTheAvailableAlert() {
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens");
    QVERIFY(QDir().mkpath(folder));
    // The palette belongs to the whole application, so it is kept here and put back after the loop
    // for the tests that follow.
    const QPalette saved = QApplication::palette();
    for (const bool dark : {false, true}) {
        if (dark) {
            QPalette palette(QColor(230, 230, 232), QColor(32, 32, 35));
            palette.setColor(QPalette::Base, QColor(40, 40, 43));
            palette.setColor(QPalette::Text, QColor(230, 230, 232));
            palette.setColor(QPalette::ButtonText, QColor(230, 230, 232));
            palette.setColor(QPalette::Button, QColor(55, 55, 58));
            QApplication::setPalette(palette);
        } else {
            QApplication::setPalette(saved);
        }
        UpdateAlertPresenter presenter(QStringLiteral("Velorin"), [](const QUrl&) {});
        QMessageBox* box = presenter.makeAvailableAlert(QStringLiteral("1.5.0"), QUrl("https://example.org/download"));
        box->adjustSize();
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The picture is not compared with a reference; the test fails here only if it cannot be
        // saved.
        QVERIFY(box->grab().save(folder + (dark ? "/updateAvailable-dark.png" : "/updateAvailable-light.png")));
        delete box;
    }
    QApplication::setPalette(saved);
}

// The failure's details may hold the socket's words about a server: a right-to-left override in them is
// shown as an escape, so that it cannot turn the text around it.
void UpdateAlertTest::theFailureDetailsShowOutsideTextAsEscapes() {
    // checkFailed hands back no box, so the test gives the presenter a parent and finds the box
    // among its children.
    QWidget parent;
    UpdateAlertPresenter presenter(QStringLiteral("Velorin"), [](const QUrl&) {}, &parent);
    presenter.checkFailed(QStringLiteral("Host https://host/") + QChar(0x202E) + QStringLiteral("gnp.exe refused"));
    auto* box = parent.findChild<QMessageBox*>();
    QVERIFY(box);
    QCOMPARE(box->text(), QString("The update check failed."));
    QCOMPARE(box->detailedText(), QString("Host https://host/\\u202Egnp.exe refused"));
    delete box;
}
