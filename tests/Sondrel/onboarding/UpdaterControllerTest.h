/*
 * Declares the Qt Test cases for switching update checking on and off; Qt runs the private slots
 * in this order.
 */
#pragma once

#include <QObject>

class UpdaterControllerTest : public QObject {
    Q_OBJECT

private slots:
    void launchingWithCheckingOffMakesNoDriver();
    void onOffOnStartsOnceAndLeavesAutomaticChecksOn();
    void afterTurningOffACheckOfTheCheckersOwnIsRefused();
    void checkNowWhileDisabledDoesNothing();
    void aBridgeWithoutMayCheckRefuses();
};
