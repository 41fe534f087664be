/*
 * Declares a Qt Test class: moc registers the private slots, and QTest runs them as separate test
 * functions, in the order in which they are declared here.
 */
#pragma once

#include <QObject>

class ThemeTest : public QObject {
    Q_OBJECT

private slots:
    void appearanceFollowsThePalettesWindowColour();
    void everyNamedColourHasALightAndADarkValue();
    void systemColoursComeFromThePalette();
    void labelsReadOnEveryCategoryFill();
    void forcedAppearancesAreLightAndDark();
    void fontsAreSizedInDeviceIndependentPixels();
    void screensAndReportsShareOneScale();
    void everySymbolHasAnIcon();
    void theDrawnSymbolsLookLikeNoOtherSymbol();
    void checkBoxesReadInDarkAsInLight();
};
