/*
 * Declares the screen choice tests as private slots, which QtTest finds and runs by itself.
 */
#pragma once

#include <QObject>

class ScreenChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void theFirstRuleThatAppliesDecides_data();
    void theFirstRuleThatAppliesDecides();
    void theKeyTellsScreensOfOneRuleApart();
    void forcedScreensStandForDestinations();
    void titlesAndTheOfflineNote();
};
