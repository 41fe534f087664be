/*
 * Declares the table tests as private slots, which QtTest runs in declaration order.
 */
#pragma once

#include <QObject>

class TrayTableTest : public QObject {
    Q_OBJECT

private slots:
    void cells();
    void secondaryColours();
    void rowsStayOneLineHigh();
    void contextMenu();
    void namesCopyOneALine();
    void copyKeyCopiesTheSelection();
};
