/*
 * Declares the checks of the empty states' texts; Qt Test runs each private slot as a test.
 */
#pragma once

#include <QObject>

class EmptyStateContentTest : public QObject {
    Q_OBJECT

private slots:
    void everyStateHasItsContent();
    void nothingFoundDependsOnTheList();
    void bundleNameStandsInTheGuardText();
    void linuxTextsNameNoOtherSystem();
    void descriptionsNameTheCase();
};
