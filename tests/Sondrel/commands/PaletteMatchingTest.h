/*
 * Declares the palette's matching, ranking and shortcut text tests, two of them driven by data
 * rows.
 */
#pragma once

#include <QObject>

class PaletteMatchingTest : public QObject {
    Q_OBJECT

private slots:
    void paletteScore_data();
    void paletteScore();
    void rankingKeepsTiesInOrderAndFifty();
    void resultsOfTheBuiltInList();
    void settingEntriesOpenTheirTab();
    void shortcutTexts_data();
    void shortcutTexts();
};
