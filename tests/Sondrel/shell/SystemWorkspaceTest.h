/*
 * Qt Test runs these private slots as cases; none takes its rows from a _data slot.
 */
#pragma once

#include <QObject>

class SystemWorkspaceTest : public QObject {
    Q_OBJECT

private slots:
    void urlsCarryThePathsExactBytes();
    void theTerminalIsFoundInOrder();
    void theTerminalStartsInTheFolder();
    void revealFallsBackToTheFolder();
    void theFolderHandlersEndTellsWhetherItShowed();
};
