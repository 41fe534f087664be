/*
 * Declares the test slots; the _data slot supplies the alert names.
 */
#pragma once

#include <QObject>

class PlainTextNamesTest : public QObject {
    Q_OBJECT

private slots:
    void alertsShowNamesAsWritten_data();
    void alertsShowNamesAsWritten();
    void tipsShowNamesAsWritten();
};
