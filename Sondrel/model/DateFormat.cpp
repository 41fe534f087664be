#include "Sondrel/model/DateFormat.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace Sondrel {

namespace {

// The locale's long date without its weekday and with the month's short name: "26 Oct 2026",
// "Oct 26, 2026", "26. Okt. 2026".
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*|[,.]?\\s*d{4}"));
    format.remove(weekday);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return format.trimmed();
}

} // namespace

QString formatDateTime(int64_t secondsSince1970, bool withTime) {
    // QDateTime holds milliseconds in 64 bits; beyond about ±292 million years there is no date.
    constexpr int64_t limit = int64_t(9'000'000'000'000'000) / 1000;
    if (secondsSince1970 > limit || secondsSince1970 < -limit) return QStringLiteral("\u2014");
    const QDateTime date = QDateTime::fromSecsSinceEpoch(secondsSince1970);
    if (!date.isValid()) return QStringLiteral("\u2014");
    const QLocale locale;
    // Tables write a date per cell: the formats are worked out once per locale.
    thread_local QString formatsOf;
    thread_local QString dateFormat, dateTimeFormat;
    if (formatsOf != locale.bcp47Name() || dateFormat.isEmpty()) {
        formatsOf = locale.bcp47Name();
        dateFormat = abbreviatedDateFormat(locale);
        dateTimeFormat = dateFormat + QLatin1String(", ") + locale.timeFormat(QLocale::ShortFormat);
    }
    const QString text = locale.toString(date, withTime ? dateTimeFormat : dateFormat);
    return text.isEmpty() ? QStringLiteral("\u2014") : text;
}

QString formatDateTime(std::chrono::system_clock::time_point date, bool withTime) {
    return formatDateTime(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), withTime);
}

} // namespace Sondrel
