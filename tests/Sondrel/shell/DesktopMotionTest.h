/*
 * Declares the motion test slots; answersAreReadStrictly runs once per row of its _data slot.
 */
#pragma once

#include <QObject>

class DesktopMotionTest : public QObject {
    Q_OBJECT

private slots:
    void answersAreReadStrictly_data();
    void answersAreReadStrictly();
    void askingRunsTheProgramWithoutAShell();
    void aMissingFailingOrSlowProgramIsUnknown();
    void theAnswerReachesTheWindowOnTheGuiThread();
};
