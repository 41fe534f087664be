/*
 * Declares Qt Test checks on tile colours; the slot ending in _data supplies rows to classOfANode.
 */
#pragma once

#include <QObject>

class TileColorTest : public QObject {
    Q_OBJECT

private slots:
    void classOfANode_data();
    void classOfANode();
    void everyClassHasItsOwnSlotAndABrushInBothAppearances();
    void unknownIsHatchedWithCloudStripes();
    void everyNamedColourOfTheTreemapExistsInBothAppearances();
};
