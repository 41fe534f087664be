/*
 * Declares the Qt Test slots for the wording of warnings, skipped items, the confirmation and the
 * report; each slot runs on its own data.
 */
#pragma once

#include <QObject>

class BinTextTest : public QObject {
    Q_OBJECT

private slots:
    void warningsNameTheLastComponent();
    void warningsAndSkipsEscapeNames();
    void skipTextsFollowTheName();
    void equalityAndHashOfSkipsAndItems();
    void confirmationTitleCountsNamesAndInside();
    void confirmationListsAtMostEightNames();
    void confirmationMessageInOrder();
    void confirmationNameCannotFakeALine();
    void reportTexts();
};
