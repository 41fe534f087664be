/*
 * Declares the Qt Test slots for cleanup figures, their lines, trash names and nested folders.
 */
#pragma once

#include <QObject>

class CleanupResultTest : public QObject {
    Q_OBJECT

private slots:
    void computeCases();
    void snapshotMargin();
    void linesOfAResult();
    void trashEntries();
    void topmostFolders();
};
