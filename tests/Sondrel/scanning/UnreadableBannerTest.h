/*
 * Declares banner test slots; QtTest feeds each slot from the _data slot of the same name, one run
 * per row.
 */
#pragma once

#include <QObject>

class UnreadableBannerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toggleShowsEightRowsThenTheRest();
    void fixButtonNeedsOfferAndAction_data();
    void fixButtonNeedsOfferAndAction();
    void pathsAreShownSafely();
    void coloursFollowAnAppearanceSwitch_data();
    void coloursFollowAnAppearanceSwitch();
};
