/*
 * Qt Test class for the command table; a slot ending in _data fills the rows that the slot of the
 * same name fetches.
 */
#pragma once

#include <QObject>

class CommandTableTest : public QObject {
    Q_OBJECT

private slots:
    void theFiftyTwoCommandsInOrder();
    void shortcutTables_data();
    void shortcutTables();
    void enabledStates_data();
    void enabledStates();
    void itemActionOutcomes_data();
    void itemActionOutcomes();
    void rescanOfAFileRescansItsFolder();
    void copyingPathsAndNames();
    void layoutsHistoryAndPalette();
    void showPackageContentsExpandsIt();
    void welcomeAndUpdates();
};
