/*
 * Declares the Qt Test slots for the order and capacity of ItemTagList.
 */
#pragma once

#include <QObject>

class ItemTagListTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTagsInTheOrderTheyWereAdded();
    void holdsEveryTagAndRefusesOneTooMany();
};
