/*
 * Declares the test slots; Qt Test feeds blockWidths from the slot named with _data.
 */
#pragma once

#include <QObject>

class OverviewPiecesTest : public QObject {
    Q_OBJECT

private slots:
    void blockWidths_data();
    void blockWidths();
    void barNamesAndHelp();
    void legendHelpButtonsTakeTheTabInLegendOrder();
    void tagsDrawInTheirColourGroups();
};
