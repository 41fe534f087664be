/*
 * Declares a Qt Test class; the test runner calls its private slots one by one, in the order they
 * are declared.
 */
#pragma once

#include <QObject>

class OpeningRootsTest : public QObject {
    Q_OBJECT

private slots:
    void urlsBecomeRootsByWhatTheyLeadTo();
    void theFirstFolderOfOpenedItemsIsScanned();
    void openingIsRefusedWhileScanningCannotStart();
    void openingAFolderEndsTheFirstRunFlow();
    void choosingAFolderExplainsEveryRefusal();
    void aNameThatIsNotUtf8KeepsItsBytes();
};
