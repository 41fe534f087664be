/*
 * Lets Qt Test run the context menu checks as private slots, with the `_data` slot supplying rows
 * to the slot of the same name.
 */
#pragma once

#include <QObject>

class ContextMenuTest : public QObject {
    Q_OBJECT

private slots:
    void oneItemMenuHasFiveGroups();
    void packageContentsOnlyWhenEnabled();
    void missingCommandsAreLeftOut();
    void exploreMenuFollowsTheSelection_data();
    void exploreMenuFollowsTheSelection();
    void aNodeOfAnotherTreeGivesNoMenu();
    void insightRowsWithoutPathAreIgnored();
    void twoInsightRowsGiveTheSelectionMenu();
    void triggeringAnItemRunsItsCommand();
};
