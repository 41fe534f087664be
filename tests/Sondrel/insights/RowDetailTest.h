/*
 * Declares the test slots for absent, empty and copied details.
 */
#pragma once

#include <QObject>

class RowDetailTest : public QObject {
    Q_OBJECT

private slots:
    void tellsNoDetailFromAnEmptyOne();
    void copiesOwnTheirText();
};
