/*
 * Declares the scanning view's test slots. The slot ending in _data supplies the rows for its
 * namesake, which Qt Test then runs once for each row.
 */
#pragma once

#include <QObject>

class ScanningViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void beforeTheFirstValueOnlyTheBarMoves();
    void countersReadTheirWords();
    void aFolderScanShowsNoUsedSpaceAndABusyBar();
    void aFindCardChangedDrawsAsANewOne();
    void secondaryTextsFollowAnAppearanceSwitch_data();
    void secondaryTextsFollowAnAppearanceSwitch();
    void pauseSwapsForResume();
    void findCardsFollowTheFinds();
    void sampleFramesFollowTheTables();
    void theSampleScreensOpenOnFrameEleven();
};
