/*
 * Declares the QtTest cases for the sort orders of duplicate groups and their stored values.
 */
#pragma once

#include <QObject>

class DuplicateSortTest : public QObject {
    Q_OBJECT

private slots:
    void rawValuesAndTitles();
    void eachSortBreaksTiesByNameThenId();
    void numbersInNamesCompareByValue();
    void undatedGroupsComeLastAndByName();
    void groupsCompareEveryField();
};
