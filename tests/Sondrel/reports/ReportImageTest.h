/*
 * Declares the tests of exported report pictures; initTestCase and cleanupTestCase run once around
 * all of them, and a slot ending in _data supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class ReportImageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void theExploreScene_data();
    void theExploreScene();
    void theExplorePicture();
    void aDarkPaletteStillGivesTheSameWhitePicture();
    void theFolderCountedIsTheFolderDrawn_data();
    void theFolderCountedIsTheFolderDrawn();
    void thePathWrapsAndIsNeverCut();
    void aTreeOfOneNode();
    void theOverviewPicture_data();
    void theOverviewPicture();
    void theOverviewPageTitle_data();
    void theOverviewPageTitle();
    void nothingWithoutAScan();
};
