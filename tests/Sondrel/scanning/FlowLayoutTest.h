/*
 * Declares the Qt Test slots for FlowLayout's line breaking and placement.
 */
#pragma once

#include <QObject>

class FlowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void linesBreakWhereTheNextItemWouldPassTheWidth();
    void widgetsArePlacedOnTheirLines();
};
