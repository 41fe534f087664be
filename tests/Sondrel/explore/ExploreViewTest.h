/*
 * Declares a Qt Test suite: the framework finds the private slots through the meta-object and runs
 * them as tests, apart from toolbarFits_data, which it calls first to supply the rows for
 * toolbarFits.
 */
#pragma once

#include <QObject>

class ExploreViewTest : public QObject {
    Q_OBJECT

private slots:
    void deleteOnTheMapOrTheTableMovesToTheBin();
    void splitArithmetic();
    void theHandleDragsOnlyPastItsThreshold();
    void bothNotesShowOfflineFirst();
    void anUnreadableFocusShowsItsState();
    void aFilterResultReplacesTheFolder();
    void tileAndTableStayInStep();
    void aNewTreeIsHandedOverOnce();
    void aPathIsRevealedAndTheTitleFollowsTheFocus();
    void theRescanScopeFollowsTheFocus();
    void toolbarFits_data();
    void toolbarFits();
    void wantedBreadcrumbWidths();
    void toolbarButtonsAndIdentity();
    void theMapFollowsTheDesktopsReduceMotion();
};
