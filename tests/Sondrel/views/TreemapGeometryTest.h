/*
 * Declares the checks of text frames and overlays; slots ending in _data fill the tables for their
 * namesakes.
 */
#pragma once

#include <QObject>

class TreemapGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void headerNameGivesWayToTheSize_data();
    void headerNameGivesWayToTheSize();
    void plainTileTextsNeedRoom_data();
    void plainTileTextsNeedRoom();
    void ringMarksTheNearestAncestorWithATile();
    void hoverFillsTheTileUnderThePointer();
};
