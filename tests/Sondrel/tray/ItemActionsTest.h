/*
 * Declares a QObject test class whose private slots Qt Test finds through the meta-object and runs
 * one by one in declaration order, so a new test needs only a slot here and its definition, with
 * no separate registration.
 */
#pragma once

#include <QObject>

class ItemActionsTest : public QObject {
    Q_OBJECT

private slots:
    void localFileOpensAndPreviewsWithoutAsking();
    void cloudOnlyFileAsksWithItsSizeAndProvider();
    void cloudContentsAskByAction();
    void linksAreJudgedByWhatTheyPointAt();
    void danglingLinkAsksThenOpensItself();
    void itemsChangedOnDiskAreRefused();
    void changesWhileTheQuestionIsOpenAreCaught();
    void subtreeWalkRunsOnThePool();
    void terminalOutcomes();
    void excludingAsksAndChecksAgain();
    void revealThatNothingAnswersFails();
    void offlineScanTouchesNothing();
    void kindTexts();
    void cloudProviderNames();
    void consentTexts();
    void previewReadsOnlyWhatItShould();
    void previewWindowShowsEachKind();
    void previewSizeFollowsTheUnitSetting();
};
