/*
 * Declares the private slots that Qt Test discovers through Q_OBJECT and runs as separate test
 * functions in declaration order.
 */
#pragma once

#include <QObject>

class SelectionActionsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsActedOnOnAnInsightScreen();
    void theActingNodeOfRows();
    void exploreSelectionIsActedOn();
    void copiesReachTheSystemClipboard();
    void revealOutcomesBecomeProblems();
    void itemActionCallbacksHoldTheModelWeakly();
    void theExclusionQuestionShowsThePathAsPlainText();
};
