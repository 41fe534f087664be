/*
 * Declares the Qt Test cases for the manual, GUI and thread pool executors; Qt Test runs the
 * private slots in the order they are declared here.
 */
#pragma once

#include <QObject>

class ExecutorTest : public QObject {
    Q_OBJECT

private slots:
    void manualExecutorRunsInTheChosenOrder();
    void manualExecutorRunsJobsQueuedWhileRunning();
    void guiExecutorDeliversOnTheGuiThreadInOrder();
    void utilityThreadsLowerThemselves();
    void userInitiatedThreadsKeepTheirPriority();
    void staleRequestNumbersAreDropped();
    void destroyedReceiverIsNeverCalled();
    void poolWaitsForItsJobsWhenDestroyed();
};
