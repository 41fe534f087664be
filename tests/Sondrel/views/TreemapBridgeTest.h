/*
 * Declares the checks of applying a state to the treemap; Qt Test runs the slots in the order
 * declared.
 */
#pragma once

#include <QObject>

class TreemapBridgeTest : public QObject {
    Q_OBJECT

private slots:
    void anUpdateThatChangesNothingDoesNothing();
    void sizeModeAndRootTogetherApplyOnlyTheSecond();
    void theSameGenerationIsIgnoredAndANewOneResets();
    void rootChangesAnimateOnlyWhenAllowed();
    void colourModeChangeRecoloursAtOnce();
    void callbacksAndValuesAreCopied();
};
