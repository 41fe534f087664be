/*
 * Declares the Qt Test slots for the note's colours.
 */
#pragma once

#include <QObject>

class IncompleteScanNoteTest : public QObject {
    Q_OBJECT

private slots:
    void theNoteFollowsAnAppearanceSwitch_data();
    void theNoteFollowsAnAppearanceSwitch();
};
