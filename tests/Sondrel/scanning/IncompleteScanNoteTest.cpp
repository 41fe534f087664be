/*
 * Checks that the note about an incomplete scan recolours itself when the appearance changes. The
 * _data slot lets AppearanceSwitch add the rows, and the test slot reads the `application` flag of
 * each to build its switch.
 */
#include "IncompleteScanNoteTest.h"

#include <QLabel>
#include <QtTest>

#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Sondrel::Testing::AppearanceSwitch;

void IncompleteScanNoteTest::theNoteFollowsAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The note's symbol and text are in the "secondary" colour of the appearance in force after each switch.
void IncompleteScanNoteTest::theNoteFollowsAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget host;
    AppearanceSwitch appearance(host, application);
    auto* note = new IncompleteScanNote("Some folders could not be read.", "incompleteNote", &host);
    const auto labels = note->findChildren<QLabel*>();
    QCOMPARE(labels.size(), qsizetype(2));
    // Dark, light and dark again makes the note follow a change in both directions, rather than
    // only take its first colours.
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        QVERIFY(AppearanceSwitch::showsSymbol(*labels[0], "exclamationmark.circle", 14, secondary));
        QCOMPARE(labels[1]->palette().color(QPalette::WindowText), secondary);
    }
}
