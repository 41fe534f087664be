/*
 * Declares a Qt Test class: the runner calls its private slots one after another, and the slot
 * ending in _data supplies rows for its namesake.
 */
#pragma once

#include <QObject>

class InsightScreenTest : public QObject {
    Q_OBJECT

private slots:
    void branchesFollowTheModel();
    void theScreenFollowsACheckStarting();
    void theTableFollowsRowsAndUnits();
    void theDuplicatesListFollowsGroupsAndSort();
    void theListTakesTheHeightTheBarsLeave();
    void theSkeletonsFirstBlockKeepsItsWidth();
    void placeholdersNameWhatIsMissing();
    void aPlaceholderFollowsAnAppearanceSwitch_data();
    void aPlaceholderFollowsAnAppearanceSwitch();
};
