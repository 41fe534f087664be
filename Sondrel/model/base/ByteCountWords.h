#pragma once

#include <cstdint>

#include <QLocale>
#include <QString>

namespace Sondrel {

// What sizes are written with, looked up once for a whole list: translating a word and making the
// default locale each take a lock that every thread shares, and long lists composed on several
// threads at once queued on them.
struct ByteCountWords {
    QString oneByte; // "1 byte"
    QString bytes;   // "%1 bytes"
    QLocale locale;

    // The current translations and a copy of the default locale that writes numbers as it does.
    static ByteCountWords current();
};

// `formatByteCount` (ByteCountFormat.h) with the words and the locale looked up once for a whole list.
QString formatByteCount(uint64_t count, bool binaryUnits, const ByteCountWords& words);

} // namespace Sondrel
