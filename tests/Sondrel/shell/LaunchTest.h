/*
 * Declares the Qt Test class for the launch tests; the runner pairs commandLinePaths and
 * contentRule with their _data slots by name and calls each once per row.
 */
#pragma once

#include <QObject>

class LaunchTest : public QObject {
    Q_OBJECT

private slots:
    void commandLinePaths_data();
    void commandLinePaths();
    void contentRule_data();
    void contentRule();
    void termAndIntQuitTheLoop();
    void aSecondLaunchHandsItsFoldersToTheFirst();
    void malformedMessagesAreDropped();
    void onlyAbsolutePathsAndSoManyAreTaken();
    void theSocketLivesOnlyInAPrivateFolder();
    void anotherUsersListenerIsHandedNothing();
    void anotherUsersMessageIsDropped();
    void mountChangesComeOncePerTurn();
};
