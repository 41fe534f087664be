/*
 * Declares the Qt Test cases for launch options and for the names and values of screens, empty
 * states and insight kinds.
 */
#pragma once

#include <QObject>

class LaunchOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void valueIsTheArgumentAfterTheFirstExactKey();
    void optionsReadAsTheSampleModeAllows();
    void pathOptionsOnlyWhenAskedAndNotInTheSampleMode();
    void currentParsesTheProcessArgumentsOnce();
    void screenIdsRoundTripTheirNames();
    void stateScreensShowTheirEmptyState();
    void emptyStateEqualityComparesTheInsightKind();
    void insightKindsAreTheirCaseNames();
};
