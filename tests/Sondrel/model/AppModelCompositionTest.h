/*
 * Declares the test slots for composing the model, live and standalone, with and without a store,
 * and for the folder and mount helpers.
 */
#pragma once

#include <QObject>

class AppModelCompositionTest : public QObject {
    Q_OBJECT

private slots:
    void aNewModelStartsEmpty();
    void storedSettingsThatDoNotReadGiveTheDefaults();
    void makeLiveComposesInOrder();
    void theFirstVolumeListArrivesFromTheUtilityExecutor();
    void withoutAStoreNothingIsSavedOrListed();
    void makeStandaloneLeavesTheUserSettingsAlone();
    void theBinsNamesAreReadWithoutFollowingAnything();
    void networkMountsKeepTheirPlaceButNotTheirCapacity();
};
