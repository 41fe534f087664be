/*
 * Declares the Qt Test slots for problem logging, settings changes and the selected settings tab;
 * each slot builds its own fixture.
 */
#pragma once

#include <QObject>

class ProblemsAndSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void aScanProblemIsLoggedOnceWhenItChanges();
    void aScanProblemLineNamesTheActiveRoot();
    void actionProblemLines();
    void settingsChangesReachTheirReadersInOrder();
    void equalSettingsAreNeitherSavedNorHandedOn();
    void aModelWithoutStoreOrCoordinatorsSkipsThoseSteps();
    void theSelectedSettingsTabNotifiesOnlyWhenItChanges();
};
