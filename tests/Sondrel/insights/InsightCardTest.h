/*
 * Declares the card and strip tests as private slots, which Qt Test finds through Q_OBJECT and
 * runs in order.
 */
#pragma once

#include <QObject>

class InsightCardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theFigureShowsWhatIsKnown();
    void theActionButtonNeedsTextAndAction();
    void narrowCardsPutTheBadgeUnderTheTitle();
    void chipsShowNamesAsPlainText();
    void stripEntriesOpenTheirScreens();
    void stripEntriesWrapOntoLines();
};
