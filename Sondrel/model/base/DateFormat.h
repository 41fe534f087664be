#pragma once

#include <chrono>
#include <cstdint>

#include <QString>

class QLocale;

// The one way dates are written in tables, tooltips and panels: the locale's abbreviated date (short
// month name), with or without its short time, from whole seconds. "—" for a date QLocale cannot write.
namespace Sondrel {

QString formatDateTime(int64_t secondsSince1970, bool withTime);
QString formatDateTime(std::chrono::system_clock::time_point date, bool withTime);

// The locale's long date format without its weekday and the separator beside it: "d MMMM yyyy" from
// "dddd, d MMMM yyyy", "yyyy年M月d日" from "yyyy年M月d日dddd".
QString longDateFormat(const QLocale& locale);
// The locale's short time format without seconds: "HH:mm" from "HH:mm:ss", "h:mm AP" from "h:mm:ss AP".
QString shortTimeFormat(const QLocale& locale);
// The same for any date or time format of QLocale's pattern language.
QString withoutWeekday(const QString& format);
QString withoutSeconds(const QString& format);

} // namespace Sondrel
