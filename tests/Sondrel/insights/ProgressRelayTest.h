/*
 * Declares the test slots for the progress relay's rate limit and for detached work under a stop.
 */
#pragma once

#include <QObject>

class ProgressRelayTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstAndTheFinalReportsAlwaysPass();
    void reportsPassAtMostEveryTenthOfASecond();
    void manyThreadsAtOnceDeliverOneValue();
    void runDetachedDeliversItsValueEvenWhenStopped();
    void runDetachedStopsWithItsCaller();
};
