/*
 * The test slots run in the order declared here, after `initTestCase`, which the framework calls
 * once ahead of them. The two `_data` slots fill rows for their namesakes, so a renamed test needs
 * its `_data` slot renamed too.
 */
#pragma once

#include <QObject>

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theTopicsReadAsWritten();
    void theDesktopsTopicsNameItsOwnThings();
    void keysTextWritesTheSymbols_data();
    void keysTextWritesTheSymbols();
    void theKeyboardListFollowsTheReferenceTable();
    void theKeyboardListShowsTheDesktopsKeys();
    void onlyCommandsWithAShortcutAreListedInOrder();
    void withoutShortcutsTheHeadingStandsOverAnEmptyGrid();
    void theMenuItemAndItsKeyLeaveOneWindow();
    void theHelpButtonTogglesItsPopover();
    void aLongHelpTextWrapsInsideThePopover();
    void thePopoverIsPlacedInsideTheArea_data();
    void thePopoverIsPlacedInsideTheArea();
    void thePopoverStaysOnTheScreen();
};
