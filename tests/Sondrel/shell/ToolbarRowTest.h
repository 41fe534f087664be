#pragma once

#include <QObject>

class ToolbarRowTest : public QObject {
    Q_OBJECT

private slots:
    void scanMenuStateFromTheModel();
    void titlesAreShortenedByGraphemes();
    void scanMenuItemsFollowTheState();
    void scanMenuActionsRefuseWhatTheyMust();
    void toolbarActionsFollowTheirInputs();
    void screenHeaderSetsUpTheRow();
    void choiceMenuMarksTheSelection();
    void filterMenuFollowsTheActiveFilter();
    void rescanScopeTexts();
    void incompleteNoteIsOneLine();
    void theSearchKeyIsSecondaryInEitherAppearance();
    void symbolsFollowAnAppearanceSwitch_data();
    void symbolsFollowAnAppearanceSwitch();
};
