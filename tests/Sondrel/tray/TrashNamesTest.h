/*
 * Declares the test that reads names from a made-up trash.
 */
#pragma once

#include <QObject>

class TrashNamesTest : public QObject {
    Q_OBJECT

private slots:
    void namesFromAFixtureTrash();
};
