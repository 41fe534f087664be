/*
 * Declares the Qt Test class for the insight table's data source. Qt Test calls initTestCase()
 * before the first test and cleanupTestCase() after the last; a slot ending in _data supplies the
 * rows on which the test of the same name is repeated.
 */
#pragma once

#include <QObject>

class InsightTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void emptyFolderSectionsCountInTheLocalesDigits();
    void sameSectionsMeansTheSameStorage();
    void noSortKeepsTheMappingsOrderUnderTitles();
    void longListsSortInTheBackground_data();
    void longListsSortInTheBackground();
    void clearingEmptiesTheLinesOnlyWhenAsked();
    void onlyTheNewestBackgroundSortIsInstalled();
    void aShortListDropsTheLongListsLateResult();
    void headerClicksToggleTheOrder();
    void namesOrderAsPeopleReadThem();
    void tiesFallToNameThenPath_data();
    void tiesFallToNameThenPath();
    void collationKeysOrderAsThePredicate_data();
    void collationKeysOrderAsThePredicate();
    void locationTextIsTheFolderShortened_data();
    void locationTextIsTheFolderShortened();
    void cellTexts();
};
