/*
 * Declares the Qt Test cases for the cloud folder screen. Setup and cleanup run once around them,
 * and a _data slot supplies its namesake's rows.
 */
#pragma once

#include <QObject>

class CloudViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void factsCountFilesAndFolders_data();
    void factsCountFilesAndFolders();
    void factsFollowAnAppearanceSwitch_data();
    void factsFollowAnAppearanceSwitch();
    void sizesFollowTheUnits();
    void locationOutsideTheScan();
    void showInExploreOpensTheFolder();
    void linuxTextsNameNoOtherSystem();
};
