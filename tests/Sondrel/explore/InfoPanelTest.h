/*
 * Declares the Qt Test slots for the info panel's model and widget; two of them repeat for each
 * row that their matching _data slot adds.
 */
#pragma once

#include <QObject>

class InfoPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsOfAFileAndAFolder();
    void sizesKeepTheExactCountInBothUnits();
    void unknownDatesAndCloudStatus_data();
    void unknownDatesAndCloudStatus();
    void theSampleItem();
    void oddPathsAndTitles();
    void rowNamesFollowAnAppearanceSwitch_data();
    void rowNamesFollowAnAppearanceSwitch();
    void thePanelShowsEveryRow();
    void rendersLightAndDark();
};
