/*
 * Declares the Qt Test slots for the empty state view; the _data slot supplies rows to its
 * namesake.
 */
#pragma once

#include <QObject>

class EmptyStateViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theActionSlotHoldsOneThing();
    void theSnippetShowsWhatIsKnown();
    void everyStateDrawsASymbolOfTheWindowsTable();
    void secondaryColoursFollowAnAppearanceSwitch_data();
    void secondaryColoursFollowAnAppearanceSwitch();
};
