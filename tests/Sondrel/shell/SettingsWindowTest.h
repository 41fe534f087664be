/*
 * Declares the Settings and Help window tests; QtTest runs initTestCase first and feeds the
 * keyboard test from its _data slot.
 */
#pragma once

#include <QObject>

class SettingsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void askingTwiceLeavesOneSettingsWindow();
    void helpOpensOneHelpWindow();
    void aForcedSettingsScreenShowsTheTabsInTheWindow();
    void theWindowOffersOnlyWhatTheModelCanDo();
    void theKeyboardOpensAndClosesSettings_data();
    void theKeyboardOpensAndClosesSettings();
};
