/*
 * Declares the tray model's tests as private slots, which Qt Test finds through the meta-object
 * and runs one by one, each with its own tray.
 */
#pragma once

#include <QObject>

class ReviewTrayTest : public QObject {
    Q_OBJECT

private slots:
    void estimateCountsEachByteOnce();
    void warningsInOrder();
    void byteSumsStopAtTheLargestValue();
    void rereadStatuses();
    void rereadLeavesItemsOutsideTheRoot();
    void rereadWithAnEmptyTrayDropsTheTree();
    void removeOfAnUnknownPathStillRecomputes();
    void folderWalksAreCachedPerTree();
    void equalDuplicateGroupsNeitherSignalNorRecompute();
    void sampleServicesAnswerFromTheTree();
};
