/*
 * Declares the Qt Test cases for update checking. Qt runs the private slots as tests, and a slot
 * ending in _data fills the rows its namesake then runs over, one run per row.
 */
#pragma once

#include <QObject>

class UpdateCheckerTest : public QObject {
    Q_OBJECT

private slots:
    void aUserStartedCheck_data();
    void aUserStartedCheck();
    void anAutomaticCheckShowsOnlyANewVersionOnce();
    void anAnswerArrivingAfterTurningOffIsDropped();
    void aTricklingServerIsCutOffAtTheDeadline();
    void anEndlessAnswerDoesNotFillMemory();
    void onlyHttpsOrLoopbackWhenAllowed();
    void aServerSendingEndlessHeadersIsClosedInTime_data();
    void aServerSendingEndlessHeadersIsClosedInTime();
    void theServersWordsReachTheReasonOnlyAsEscapes();
    void aRedirectOnTheSameServerIsFollowed();
};
