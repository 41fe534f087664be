/*
 * Declares private slots that Qt Test calls by itself, with initTestCase once before the rest.
 */
#pragma once

#include <QObject>

class InsightChromeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void headersFillTheToolbarRow();
    void searchAndRescanRunWhatIsThere();
    void longTitlesStayOnOneLine();
    void helpStandsBesideTheTitle();
    void duplicateProgressShowsBarAndCounts();
    void computingPlaceholderSaysSo();
};
