/*
 * Declares the export command tests as two data-driven pairs of slots.
 */
#pragma once

#include <QObject>

class ExportCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void enabledStates_data();
    void enabledStates();
    void runningTheCommandExports_data();
    void runningTheCommandExports();
};
