/*
 * Declares the slots Qt Test runs for the path bar; the class has no members of its own, so no
 * state passes between them.
 */
#pragma once

#include <QObject>

class PathBarTest : public QObject {
    Q_OBJECT

private slots:
    void aFileDeepDownShowsEveryFolderAndQuickLook();
    void coloursFollowAnAppearanceSwitch_data();
    void coloursFollowAnAppearanceSwitch();
    void withoutASelectionTheBarEndsAtTheFocus();
    void aPackageHasNoQuickLookAndItsCrumbSelectsIt();
    void anAncestorCrumbFocusesIt();
    void aStaleSelectionFallsBackToTheFocus();
    void copyWritesRepairedTextOnly();
};
