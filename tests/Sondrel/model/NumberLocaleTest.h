/*
 * Declares the Qt Test cases comparing number formats across locales.
 */
#pragma once

#include <QObject>

class NumberLocaleTest : public QObject {
    Q_OBJECT

private slots:
    void writesSizesAndCountsAsTheLocaleItCopies();
    void wordsLookedUpOnceWriteAsTheDefault();
};
