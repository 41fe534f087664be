/*
 * Declares the Qt Test case for capacity reads with a hanging server.
 */
#pragma once

#include <QObject>

class NetworkCapacityProbeTest : public QObject {
    Q_OBJECT

private slots:
    void aMountThatDoesNotAnswerIsLeftOutAndNotAskedAgainWhileHeld();
};
