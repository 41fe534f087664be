#include "Sondrel/model/DateFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace Sondrel {

namespace {

// QLocale has no abbreviated style: its long date without the weekday and with the month's short name.
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[^dMy']*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}

} // namespace

QString formatDateTime(int64_t secondsSince1970, bool withTime) {
    const QString missing = QStringLiteral("—");
    // QDateTime's range is far wider than any file's time, but not all of int64.
    constexpr int64_t limit = int64_t(1) << 40;
    if (secondsSince1970 < -limit || secondsSince1970 > limit) return missing;
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime();
    if (!moment.isValid()) return missing;
    const QLocale locale;
    QString text = locale.toString(moment.date(), abbreviatedDateFormat(locale));
    if (text.isEmpty()) return missing;
    if (withTime) text += QStringLiteral(", ") + locale.toString(moment.time(), QLocale::ShortFormat);
    return text;
}

} // namespace Sondrel
