/*
 * Declares the shell test slots, which QtTest runs in order.
 */
#pragma once

#include <QObject>

class AppModelShellTest : public QObject {
    Q_OBJECT

private slots:
    void emptyStateOfTheDestination();
    void windowReadsFollowTheModel();
    void exploreOffersTheItemMenu();
};
