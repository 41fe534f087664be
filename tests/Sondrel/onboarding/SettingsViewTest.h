/*
 * Declares a test class whose private slots QtTest runs in the order they are declared, after
 * initTestCase. The slot ending in _data is not a test itself: it fills the table of rows for the
 * slot named without that ending.
 */
#pragma once

#include <QObject>

class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dropsExcludeFoldersOnlyInDropOrder();
    void addFolderExcludesEveryChosenFolder();
    void removingARowRemovesEveryEqualEntry();
    void removeSymbolsFollowAnAppearanceSwitch_data();
    void removeSymbolsFollowAnAppearanceSwitch();
    void steppersConvertAndStoreOnlyTheUsersChange();
    void aStoredValueOutOfRangeIsShownNotWritten();
    void photosAskFirstAndStayOffUntilConfirmed();
    void checkNowNeedsTheSettingAndAnAction();
    void clearSavedScansRunsOnlyWhenConfirmed();
    void theTabFollowsTheModelBothWays();
    void controlsFollowChangesMadeElsewhere();
    void generalSwitchesWriteAtOnce();
};
