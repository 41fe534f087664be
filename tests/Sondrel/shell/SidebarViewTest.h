/*
 * Qt Test finds these private slots through the meta-object and runs them as cases.
 */
#pragma once

#include <QObject>

class SidebarViewTest : public QObject {
    Q_OBJECT

private slots:
    void tabReachesTheSidebarAndTheRingStartsOnTheSelectedRow();
    void arrowsMoveTheRingWithoutPicking();
    void returnAndSpacePickTheRingsRow();
    void theRingKeepsItsRowWhenTheRowsAreMadeAgain();
};
