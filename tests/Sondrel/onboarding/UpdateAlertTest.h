/*
 * Declares the tests of the update message boxes, which QtTest runs as private slots.
 */
#pragma once

#include <QObject>

class UpdateAlertTest : public QObject {
    Q_OBJECT

private slots:
    void theAvailableAlertOpensOnlyTheGivenPage();
    void writesTheAvailableAlert();
    void theFailureDetailsShowOutsideTextAsEscapes();
};
