/*
 * Declares a Qt Test class whose private slots are run by the framework in declaration order,
 * between initTestCase() and cleanupTestCase(). A slot ending in _data fills the table for the
 * test of the same name, which then runs once per row.
 */
#pragma once

#include <QObject>

class OverviewViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void notesFollowTheModel_data();
    void notesFollowTheModel();
    void headlineForms_data();
    void headlineForms();
    void textsFollowAnAppearanceSwitch_data();
    void textsFollowAnAppearanceSwitch();
    void headerActionsOnlyWhenGiven();
    void onlyTheDuplicatesCardGetsTheCheck();
    void newActionsRedrawOnlyWhatChanged();
    void aNewModelRedrawsOnlyWhatChanged();
    void cardsStandInOneRowOrInPairs_data();
    void cardsStandInOneRowOrInPairs();
    void cloudStripOnlyWithCloudOrPhotos();
    void ageKeepsItselfCurrent();
    void sampleOverviewReadsAsTheSampleScan();
    void segmentsFromRealCategoryTotals_data();
    void segmentsFromRealCategoryTotals();
};
