/*
 * Declares the QtTest cases for the clutter screen. QTest finds them as private slots and calls
 * them in this order, with initTestCase run once before the rest.
 */
#pragma once

#include <QObject>

class ClutterScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void summariesJoinWhatThereIs();
    void sectionsTotalTheirRowsInEitherUnits();
    void cardEdgesCloseOnlyTheEndsTheyHave();
    void theNewestComputationStays();
    void linesFollowTheSections();
    void withoutAModelRowsCannotBeSelected();
    void rowsRevealAndOfferTheirMenu();
    void cardsTakeTheWindowsColours();
    void barsShowForThreeLists();
    void togglesChangeOneIncludeSet();
    void largestFilesNoteSaysWhatIsLeftOut();
};
