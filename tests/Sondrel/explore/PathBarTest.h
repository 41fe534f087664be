#pragma once

#include <QObject>

class PathBarTest : public QObject {
    Q_OBJECT

private slots:
    void aFileDeepDownShowsEveryFolderAndQuickLook();
    void withoutASelectionTheBarEndsAtTheFocus();
    void aPackageHasNoQuickLookAndItsCrumbSelectsIt();
    void anAncestorCrumbFocusesIt();
    void aStaleSelectionFallsBackToTheFocus();
    void copyWritesRepairedTextOnly();
};
