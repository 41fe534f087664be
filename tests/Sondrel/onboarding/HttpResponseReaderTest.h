/*
 * One table-driven test: `readsAnAnswer_data` supplies the rows that `readsAnAnswer` checks.
 */
#pragma once

#include <QObject>

class HttpResponseReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsAnAnswer_data();
    void readsAnAnswer();
};
