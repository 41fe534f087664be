/*
 * Declares the Qt Test slots for LaunchInterval's states and process age.
 */
#pragma once

#include <QObject>

class LaunchIntervalTest : public QObject {
    Q_OBJECT

private slots:
    void endsOnceAfterItBegan();
    void anEndBeforeTheBeginChangesNothing();
    void theProcessAgeIsKnown();
};
