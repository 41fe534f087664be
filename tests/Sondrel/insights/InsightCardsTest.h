/*
 * Declares tests of the four insight cards; initTestCase runs before the others and sets the
 * locale their expected texts need.
 */
#pragma once

#include <QObject>

class InsightCardsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void beforeTheFirstDisplayThreeCardsAreWorkingItOut();
    void theDuplicateCardFollowsThePhase();
    void theClutterCardShowsOnlySafeGroups();
    void forgottenAndInstallerChipsNameTwoAndCountTheRest();
    void emptyListsSayNone();
    void binaryUnitsChangeTheSizesOnly();
};
