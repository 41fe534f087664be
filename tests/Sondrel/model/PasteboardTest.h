/*
 * Declares the Qt Test slots that exercise two pasteboard implementations.
 */
#pragma once

#include <QObject>

class PasteboardTest : public QObject {
    Q_OBJECT

private slots:
    void systemPasteboardSetsReadsAndClears();
    void memoryPasteboardSetsReadsAndClears();
};
