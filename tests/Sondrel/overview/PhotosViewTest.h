/*
 * Declares the Qt Test slots for PhotosView; a slot ending in _data fills the rows for its
 * namesake, run per row.
 */
#pragma once

#include <QObject>

class PhotosViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void progressFollowsTheReports_data();
    void progressFollowsTheReports();
    void estimateWithoutAlbums();
    void emptyLibrary();
    void fixedEstimateReadsInOrder();
    void deniedOpensSettingsOnly();
    void messagesPerPhase_data();
    void messagesPerPhase();
};
