/*
 * Declares the Delete key tests; two of the slots take their rows from `_data` slots.
 */
#pragma once

#include <QObject>

class MoveToBinKeyTest : public QObject {
    Q_OBJECT

private slots:
    void deleteKeyOnAViewAndInFields_data();
    void deleteKeyOnAViewAndInFields();
    void runsTheCommandOnlyWhenEnabled();
    void deleteOnTheListsAndTheTrayStartsTheMove_data();
    void deleteOnTheListsAndTheTrayStartsTheMove();
};
