/*
 * Runs the same set, read and clear sequence against the system clipboard and an in-memory
 * pasteboard, so that both are held to one behaviour.
 */
#include "Sondrel/model/PasteboardTest.h"

#include <QtTest>

#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/model/base/SystemPasteboard.h"

using namespace Sondrel;

namespace {

const QString paths = QStringLiteral("/home/ann/Vidéos\n/home/ann/a b");

// A failed QCOMPARE returns only from this helper, so the calling test carries on after it.
void setReadClear(Pasteboard& pasteboard) {
    pasteboard.clear();
    pasteboard.setText(paths);
    QCOMPARE(pasteboard.text(), paths);
    pasteboard.clear();
    QCOMPARE(pasteboard.text(), QString());
}

} // namespace

void PasteboardTest::systemPasteboardSetsReadsAndClears() {
    SystemPasteboard pasteboard;
    setReadClear(pasteboard);
    pasteboard.setText(QStringLiteral("kept"));
    QCOMPARE(SystemPasteboard().text(), QStringLiteral("kept")); // one system clipboard
}

void PasteboardTest::memoryPasteboardSetsReadsAndClears() {
    MemoryPasteboard pasteboard;
    setReadClear(pasteboard);
    // The helper clears once before setting and once after reading.
    QCOMPARE(pasteboard.clearCount(), 2);
}
