/*
 * Declares the test cases for the stored Explore settings and for what a size mode change does to
 * focus and selection; Qt Test runs each private slot as a test.
 */
#pragma once

#include <QObject>

class ExploreSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void aStoredSplitIsClampedAndNotWrittenBack();
    void setSplitClampsAndWritesEveryTime();
    void onlyTheThreeLayoutsAreRead();
    void theSameLayoutIsWrittenAgainSilently();
    void theSortIsWrittenAsJson();
    void aStoredSortIsRead();
    void unreadableSortDataGivesLargestFirstAndStays();
    void withoutAStoreNothingIsRemembered();
    void aSizeModeWithoutBytesMovesTheFocusUp();
    void aSizeModeChangeDropsSelectionsThatDoNotCount();
};
