/*
 * Declares the Qt Test class for the onboarding model and its small parts; the two slots ending in
 * _data fill the rows for the slot after them.
 */
#pragma once

#include <QObject>

class OnboardingModelTest : public QObject {
    Q_OBJECT

private slots:
    void stepsFromRawValues_data();
    void stepsFromRawValues();
    void advanceMovesForwardAndStopsAtExtras();
    void photosExplanationIsStoredSilently();
    void photosExplanationNamesTheApplication();
    void promisesInOrderWithThePlatformsWords();
    void buttonColoursAndSize();
    void primaryButtonStretchesSecondaryKeepsItsWidth();
    void pressedButtonIsDrawnAtThreeQuarters();
    void boldMarkupEscapesBeforeBolding_data();
    void boldMarkupEscapesBeforeBolding();
};
