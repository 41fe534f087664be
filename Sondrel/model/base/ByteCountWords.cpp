/*
 * Collects the two translated byte phrases and the number locale, in the struct's field order, for
 * reuse across a list.
 */
#include "Sondrel/model/base/ByteCountWords.h"

#include <QCoreApplication>

#include "Sondrel/model/base/NumberLocale.h"

namespace Sondrel {

ByteCountWords ByteCountWords::current() {
    return {QCoreApplication::translate("Sondrel::ByteCountFormat", "1 byte"),
            QCoreApplication::translate("Sondrel::ByteCountFormat", "%1 bytes"), numberLocale(QLocale())};
}

} // namespace Sondrel
