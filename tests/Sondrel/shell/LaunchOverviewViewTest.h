/*
 * Declares the Qt Test class for the start page; each private slot is one test.
 */
#pragma once

#include <QObject>

class LaunchOverviewViewTest : public QObject {
    Q_OBJECT

private slots:
    void identifiersOfTheParts();
    void enablingWhileOpeningOrBusy();
    void returnOpensTheNewestScanOnly();
    void anEqualStateBuildsNothing();
};
