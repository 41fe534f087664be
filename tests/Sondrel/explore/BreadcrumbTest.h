/*
 * Declares the breadcrumb's test cases; each _data slot fills the table for the test of the same
 * name, which Qt Test then runs once per row.
 */
#pragma once

#include <QObject>

class BreadcrumbTest : public QObject {
    Q_OBJECT

private slots:
    void arrangementsOfTheChain_data();
    void arrangementsOfTheChain();
    void theFirstArrangementThatFitsIsShown_data();
    void theFirstArrangementThatFitsIsShown();
    void coloursFollowAnAppearanceSwitch_data();
    void coloursFollowAnAppearanceSwitch();
    void theWidgetFollowsTheFocus();
    void aMenuEntryFocusesAndAddsHistory();
    void narrowestShortensTheCurrentName();
};
