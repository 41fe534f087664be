/*
 * Declares the Qt Test cases for the overview's text helpers, with locale setup and cleanup.
 */
#pragma once

#include <QObject>

class OverviewTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void agoTextCountsWholeUnits();
    void countTextGroupsDigits();
    void linuxWordingNamesNoOtherSystem();
};
