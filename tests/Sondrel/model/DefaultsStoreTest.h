/*
 * Declares the settings store tests. A slot ending in _data is not run as a test: Qt Test calls it
 * first to fill the rows for the slot of the same name without the suffix, so both names must
 * change together.
 */
#pragma once

#include <QObject>

class DefaultsStoreTest : public QObject {
    Q_OBJECT

private slots:
    void settingsStoreLivesInTheTestConfigFolder();
    void settingsStoreRoundTripKeepsTypes();
    void settingsStoreReadsAHandEditedValueAsText();
    void aSettingsPathThatIsNotAFileIsLeftAlone_data();
    void aSettingsPathThatIsNotAFileIsLeftAlone();
    void aLinkToASettingsFileIsWrittenThrough();
    void theRefusalNamesTheFileAndAFileSwappedLaterIsLeftAlone();
    void aFullDiskKeepsTheEarlierSettingsFile();
    void anAbsurdSettingsFileIsLeftAsItWas_data();
    void anAbsurdSettingsFileIsLeftAsItWas();
    void theSettingsFileIsPrivate_data();
    void theSettingsFileIsPrivate();
    void theFolderIsSyncedAfterEachReplacement();
    void memoryStoreKeepsValuesAndTypes();
};
