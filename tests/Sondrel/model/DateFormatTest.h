/*
 * Declares the date format tests, run by Qt Test as private slots.
 */
#pragma once

#include <QObject>

class DateFormatTest : public QObject {
    Q_OBJECT

private slots:
    void abbreviatedDateWithAndWithoutTime();
    void weekdaysAndSecondsComeOutOfFormats();
    void momentsOutOfRangeAreADash();
};
