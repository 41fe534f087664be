/*
 * Qt Test runs the private slots here as separate cases; theWindowFollowsAnAppearanceSwitch and
 * returnAtLaunchOpensTheNewestSavedScan take their rows from the slots of the same name ending in
 * _data.
 */
#pragma once

#include <QObject>

class ShellWindowTest : public QObject {
    Q_OBJECT

private slots:
    void pageChangesOnlyWithTheChoice();
    void sidebarPicksNavigate();
    void publishedValuesTellOnlyOfChanges();
    void stripLines();
    void theWindowFollowsAnAppearanceSwitch_data();
    void theWindowFollowsAnAppearanceSwitch();
    void settingsOpenOnceOnRequest();
    void droppedFoldersStartOneScan();
    void droppedUrlsKeepTheirBytes();
    void copyPutsTheActingNamesOnThePasteboard();
    void firstRunFlowFinishesOnboarding();
    void theOverviewEndsTheLaunchIntervalOnce();
    void returnAtLaunchOpensTheNewestSavedScan_data();
    void returnAtLaunchOpensTheNewestSavedScan();
};
