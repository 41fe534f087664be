/*
 * Declares the Qt Test slots for the pool-run folder walk.
 */
#pragma once

#include <QObject>

class FolderWalkOnPoolTest : public QObject {
    Q_OBJECT

private slots:
    void answersFromThePool();
    void windowKeepsTurningWhileTheWalkRuns();
};
