/*
 * Declares the Qt Test slots for the Photos coordinator; each _data slot supplies the rows for the
 * test of the same name.
 */
#pragma once

#include <QObject>

class PhotosCoordinatorTest : public QObject {
    Q_OBJECT

private slots:
    void startWhileEstimatingDropsTheOldRun();
    void stopWhileAskingIgnoresTheAnswer();
    void reportAfterTheResultIsIgnored();
    void accessDecidesThePhase_data();
    void accessDecidesThePhase();
    void errorsEndTheRun_data();
    void errorsEndTheRun();
    void releasedModelIsLeftAlone();
    void manyReportsOnlyOfTheNewestRun();
};
