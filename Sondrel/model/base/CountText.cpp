/*
 * Joins the formatted count and its noun; 0 and -1 take the plural.
 */
#include "Sondrel/model/base/CountText.h"

#include <QLocale>

namespace Sondrel {

QString countText(int64_t count, const QString& singular, const QString& plural) {
    return QLocale().toString(qlonglong(count)) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

} // namespace Sondrel
