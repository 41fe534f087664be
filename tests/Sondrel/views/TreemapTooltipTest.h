/*
 * Declares the Qt Test slots for the tooltip; contentOfANode_data supplies the rows for
 * contentOfANode.
 */
#pragma once

#include <QObject>

class TreemapTooltipTest : public QObject {
    Q_OBJECT

private slots:
    void contentOfANode_data();
    void contentOfANode();
    void panelShowsTheRowsOfItsContent();
    void longPathsLoseTheirMiddle();
    void oddNamesStayOnOneLineWithinTheWidth();
};
