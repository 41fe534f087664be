/*
 * Declares the slots Qt Test runs for the treemap's pointer, keyboard, zoom and accessibility
 * behaviour. A slot ending in _data fills the table for the test whose name it extends, so the two
 * names must keep matching.
 */
#pragma once

#include <QObject>

class TreemapInteractionTest : public QObject {
    Q_OBJECT

private slots:
    void hitTestPrefersTheDeeperTileThenTheFirst();
    void hoverTellsEachChangeOnceAndTheTooltipFollows();
    void tooltipPlacement_data();
    void tooltipPlacement();
    void clicksZoomFoldersAndSelectTheRest();
    void contextMenuOnlyOverATileWithABuilder();
    void spaceOpensQuickLookOnlyWithoutModifiers();
    void arrowsWalkTheTopLevelTiles();
    void neighbourScoresAheadPlusTwiceAcross_data();
    void neighbourScoresAheadPlusTwiceAcross();
    void returnAndControlDownOpenFolders();
    void focusIsNotTakenFromATextField();
    void zoomGrowsFromTheTileOrFades();
    void accessibilityHasOneButtonPerTile();
    void pressingAfterTheViewIsGoneDoesNothing();
};
