/*
 * Declares the Qt Test slots for the treemap view's layout requests and drawing. Each test creates
 * its own view, so none relies on another having run before it.
 */
#pragma once

#include <QObject>

class TreemapViewTest : public QObject {
    Q_OBJECT

private slots:
    void waitForLayoutCompletesWithTheNewestTiles();
    void ofTwoResizesOnlyTheNewestIsApplied();
    void aClearDropsTheLayoutInFlight();
    void boundsThatShrinkToNothingAndComeBackLayOutAgain();
    void zeroWidthBoundsStartNoLayout();
    void aSmallerLayoutLeavesNoTraceOfALargerOne();
    void appearanceChangeRecoloursWithoutALayout();
    void layoutsRunOffTheGuiThread();
    void exportWithoutAWindowDrawsAtTwiceThePixels();
    void oddNamesAndSizesAreDrawn();
};
