/*
 * Declares the Qt Test slots for the Bin prompts; Qt Test calls them in declared order, and the
 * _data slot supplies rows to the slot it is named after.
 */
#pragma once

#include <QObject>

class BinPromptsTest : public QObject {
    Q_OBJECT

private slots:
    void returnAnswersCancel();
    void onlyMoveToBinConfirms();
    void reportWithoutBinPathOffersOnlyOk();
    void turnOnAlertReadsAsDesigned();
    void buttonsKeepTheirOrderOnEveryDesktop();
    void deleteInTextFieldTable();
    void sampleBinMovesNothing();
    void namesShowAsWrittenTable_data();
    void namesShowAsWrittenTable();
};
