/*
 * Declares a Qt Test class whose private slots are its test functions; QTest runs them in
 * declaration order, with initTestCase first and cleanupTestCase last.
 */
#pragma once

#include <QObject>

class LivePreviewMapTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tilesFollowTheItems();
    void labelsNeedRoom();
    void finishedTilesOpenAndOthersDoNot();
    void tilesAreScreenReaderElements();
    void thePulseRunsOnlyWhileSomethingIsPending();
    void aChangedMapDrawsAsANewOne();
    void cutNamesDrawAsANewMapAtEveryWidth();
    void stripesStayInsidePendingTiles();
    void pendingTilesPulseAsAWhole();
};
