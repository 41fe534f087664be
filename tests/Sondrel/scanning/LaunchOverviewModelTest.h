/*
 * Declares the Qt Test slots for launch overview cards and usage lines.
 */
#pragma once

#include <QObject>

class LaunchOverviewModelTest : public QObject {
    Q_OBJECT

private slots:
    void cardsAndDrivesFromSummariesAndVolumes();
    void usageLines();
};
