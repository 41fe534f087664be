/*
 * Qt Test runs these private slots as cases; insightDetails and meterIsReadAsAWholePercentage
 * repeat for each row that the slot of the same name ending in _data adds.
 */
#pragma once

#include <QObject>

class SidebarSectionTest : public QObject {
    Q_OBJECT

private slots:
    void fixedRowsFollowTheScanAndTheTray();
    void insightDetails_data();
    void insightDetails();
    void cloudAndPhotosRows();
    void drivesShareTheirContainersFreeSpace();
    void meterIsReadAsAWholePercentage_data();
    void meterIsReadAsAWholePercentage();
    void emptySectionsStayListed();
    void theViewHeadsEmptySectionsToo();
    void theViewSelectsTheDestinationAndReportsPicks();
    void newFiguresKeepTheRowsAndNewRowsRebuildThem();
};
