/*
 * Declares a QtTest class; its private slots are the test functions, run in declaration order.
 */
#pragma once

#include <QObject>

class ItemTagTest : public QObject {
    Q_OBJECT

private slots:
    void tagsFollowTheFlagsInDisplayOrder();
    void smallItemsDropMayShareStorage();
    void labelsReadInTagOrder();
    void rowsDifferingOnlyInTagOrderAreUnequal();
    void displayTextEscapesWhatCouldBreakTheLine();
};
