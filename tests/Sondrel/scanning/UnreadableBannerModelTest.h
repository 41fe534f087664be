/*
 * Declares test slots that QtTest runs in declared order, with initTestCase first and
 * cleanupTestCase last.
 */
#pragma once

#include <QObject>

class UnreadableBannerModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void findingsFollowTheIssues();
    void rowsStopAtEightAndCountTheRest();
    void reasonsReadTheSystemsWords();
    void linuxTextsNameNoOtherSystem();
};
