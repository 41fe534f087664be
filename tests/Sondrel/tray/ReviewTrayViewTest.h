/*
 * Declares the Qt Test slots for the review tray's view, which Qt Test runs in the order declared
 * here.
 */
#pragma once

#include <QObject>

class ReviewTrayViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyTrayExplainsItself();
    void itemCount();
    void buttonsFollowTheirRules();
    void returnRunsShowAll();
    void selectionFollowsRemovalAndMoves();
    void selectionFollowsTheTray();
    void leavingEmptiesTheModelsSelection();
    void checkingReplacesTheResult();
    void removeAllKeepsTheResult();
    void theResultFollowsAnAppearanceSwitch();
    /* Qt Test calls this before the slot of the same name without _data, to fill its table of
       rows. */
    void theEmptyTrayFollowsAnAppearanceSwitch_data();
    void theEmptyTrayFollowsAnAppearanceSwitch();
    void warningsFollowAnAppearanceSwitch_data();
    void warningsFollowAnAppearanceSwitch();
    void manyWarningsScroll();
    void openWindowsAlert();
};
