#pragma once

#include <QObject>

class ReviewTrayViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void emptyTrayExplainsItself();
    void itemCount();
    void buttonsFollowTheirRules();
    void returnRunsShowAll();
    void selectionFollowsRemovalAndMoves();
    void selectionFollowsTheTray();
    void leavingEmptiesTheModelsSelection();
    void checkingReplacesTheResult();
    void removeAllKeepsTheResult();
    void theResultFollowsAnAppearanceSwitch();
    void manyWarningsScroll();
    void openWindowsAlert();
};
