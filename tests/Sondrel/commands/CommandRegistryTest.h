/*
 * Declares a Qt Test class: the private slots run as tests, and the slot ending in _data supplies
 * the rows for its namesake.
 */
#pragma once

#include <QObject>

class CommandRegistryTest : public QObject {
    Q_OBJECT

private slots:
    void registrationKeepsIdsAndShortcutsApart_data();
    void registrationKeepsIdsAndShortcutsApart();
    void lookUpByIdAndByMenu();
    void signatureIsModifiersAndKey();
    void theTwoFamilies();
    void familyActionsFilterAndNavigate();
    void fullPathsOfNodes();
    void menuBarItemsAreTheRegistrysCommandsBoundToTheModel();
    void theTypedTextCommandsAreInTheMenuBar();
};
