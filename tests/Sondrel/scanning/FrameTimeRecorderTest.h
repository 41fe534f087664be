/*
 * Declares the Qt Test slots for the frame time recorder: summaries, recordings, the output file,
 * display ticks and blocked threads.
 */
#pragma once

#include <QObject>

class FrameTimeRecorderTest : public QObject {
    Q_OBJECT

private slots:
    void summariesTakeNearestRanks();
    void recordingsExtendAndCountEverything();
    void theFileStaysInsideTheCacheFolder();
    void ticksOfTheDisplayFramesAreTheFrames();
    void aBlockedThreadShowsAsALongInterval();
    void withoutTheOptionNothingRecords();
};
