/*
 * Declares a Qt Test suite whose slots run in the order given here, after initTestCase has run
 * once. The first group searches trees directly; the group after the blank line works through the
 * view model and its requests.
 */
#pragma once

#include <QObject>

class ExtensionFilterTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void typedTextIsCleanedToASuffix();
    void searchByExtensionFindsEverythingBelowTheScope();
    void matchesInsideAMatchCountOnce();
    void theLargestThousandRowsTiesByPath();
    void rowsCarryTheNodesFacts();
    void searchByKindNeverEntersPackages();
    void insideAPackageTheKindSearchLooksAtThePackage();
    void aStoppedSearchIsEmpty();
    void textsDescribeTheResult();

    void onlyTheLatestRequestIsShown();
    void aFocusChangeStopsTheSearch();
    void aReplacedTreeDropsTheResult();
    void withoutAClassifierTheKindFilterDoesNothing();
    void clearingStopsAndHides();
    void theModelSearchesTheFolderInFocus();
    void aModelWithItsOwnExecutorsSearchesOffTheGuiThread();
    void aModelGoneBeforeItsResultStillFinishesTheFuture();
};
