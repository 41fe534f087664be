/*
 * Declares the test slots for loading, saving and comparing settings, from missing and wrongly
 * typed values to path trimming, invalid UTF-8 and very large or deeply nested input.
 */
#pragma once

#include <QObject>

class AppSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void withoutStoreOrValueLoadsTheDefaults();
    void savingTheDefaultsWritesAllNineKeys();
    void storedValuesLoadKeyByKey();
    void aValueThatIsNotDataGivesTheDefaults();
    void anUnreadableValueStaysUntilTheNextSave();
    void everyFieldRoundTrips();
    void extraAreaBitsAreKeptAndWrittenBack();
    void exclusionOrderIsPartOfEquality();
    void addExclusionTrimsAndSkipsDuplicates();
    void aPathThatIsNotUtf8DoesNotStopSaving();
    void hugeAndDeepValuesLoadWithoutHarm();
};
