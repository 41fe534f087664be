/*
 * Declares a Qt Test suite; initTestCase runs once before the four tests.
 */
#pragma once

#include <QObject>

class ExtensionFilterViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theHeaderDescribesTheResult();
    void aClickOpensTheRowAndClearClears();
    void anEmptyResultShowsItsMessage();
    void rendersInLightAndDark();
};
