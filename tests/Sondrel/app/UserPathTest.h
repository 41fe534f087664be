#pragma once

#include <QObject>
#include <QString>

// One user's whole path through the window that velorin opens, on a generated folder in a home of its
// own: scan, Overview, Explore, preview, Review Tray, Move to Bin, Did It Work?, CSV, and the saved
// scan after a relaunch. Each step checks what the window shows.
class UserPathTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void scanExploreTrayBinAndRelaunch();

private:
    QString home_;
};
