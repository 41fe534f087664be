#include "Sondrel/model/base/DateFormat.h"

#include <algorithm>
#include <vector>

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace Sondrel {

namespace {

// One piece of a date or time format: a field ("dddd", "MMM", "ss"), a quoted literal or plain literal text.
struct FormatPiece {
    QString text;
    QChar field; // the field's letter; null for a literal
    bool quoted = false;
};

bool isFieldLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::vector<FormatPiece> piecesOf(const QString& format) {
    std::vector<FormatPiece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            // A quoted literal runs to the next lone quote; "''" inside it is a quote character.
            while (end < format.size()) {
                if (format[end] == u'\'' && (end + 1 >= format.size() || format[end + 1] != u'\'')) break;
                end += format[end] == u'\'' ? 2 : 1;
            }
            end = std::min(end + 1, format.size());
            pieces.push_back({format.mid(i, end - i), QChar(), true});
        } else if (isFieldLetter(c)) {
            while (end < format.size() && format[end] == c) ++end;
            pieces.push_back({format.mid(i, end - i), c, false});
        } else {
            while (end < format.size() && !isFieldLetter(format[end]) && format[end] != u'\'') ++end;
            pieces.push_back({format.mid(i, end - i), QChar(), false});
        }
        i = end;
    }
    return pieces;
}

QString joined(const std::vector<FormatPiece>& pieces) {
    QString text;
    for (const FormatPiece& piece : pieces) text += piece.text;
    return text.trimmed();
}

bool isPlainLiteral(const FormatPiece& piece) { return piece.field.isNull() && !piece.quoted; }

// A separator after a leading field: one punctuation mark, then spaces (", ", " ", "،").
void dropLeadingSeparator(QString& text) {
    qsizetype start = 0;
    if (start < text.size() && text[start].isPunct()) ++start;
    while (start < text.size() && text[start].isSpace()) ++start;
    text.remove(0, start);
}

// A separator before a trailing field: spaces, one punctuation mark, spaces (", ", " "); a letter stays.
void dropTrailingSeparator(QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) --end;
    if (end > 0 && text[end - 1].isPunct()) --end;
    while (end > 0 && text[end - 1].isSpace()) --end;
    text.truncate(end);
}

// The locale's long date without its weekday and with the month's short name: "26 Oct 2026",
// "Oct 26, 2026", "26. Okt. 2026".
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = longDateFormat(locale);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return format;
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
        dateTimeFormat = dateFormat + QLatin1String(", ") + shortTimeFormat(locale);
    }
    const QString text = locale.toString(date, withTime ? dateTimeFormat : dateFormat);
    return text.isEmpty() ? QStringLiteral("\u2014") : text;
}

QString formatDateTime(std::chrono::system_clock::time_point date, bool withTime) {
    return formatDateTime(std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count(), withTime);
}

QString withoutWeekday(const QString& format) {
    std::vector<FormatPiece> pieces = piecesOf(format);
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].field != u'd' || pieces[i].text.size() < 3) {
            ++i;
            continue;
        }
        const bool leads = std::all_of(pieces.begin(), pieces.begin() + std::ptrdiff_t(i), isPlainLiteral);
        if (leads && i + 1 < pieces.size() && isPlainLiteral(pieces[i + 1]))
            dropLeadingSeparator(pieces[i + 1].text);
        else if (!leads && isPlainLiteral(pieces[i - 1]))
            dropTrailingSeparator(pieces[i - 1].text);
        pieces.erase(pieces.begin() + std::ptrdiff_t(i));
    }
    return joined(pieces);
}

QString withoutSeconds(const QString& format) {
    std::vector<FormatPiece> pieces = piecesOf(format);
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].field != u's' && pieces[i].field != u'z') {
            ++i;
            continue;
        }
        // The separator before the seconds (":", ".") goes with them; a space or a word stays.
        const bool separated = i > 0 && isPlainLiteral(pieces[i - 1]) && !pieces[i - 1].text.isEmpty() &&
                               std::none_of(pieces[i - 1].text.begin(), pieces[i - 1].text.end(),
                                            [](QChar c) { return c.isSpace() || c.isLetter(); });
        pieces.erase(pieces.begin() + std::ptrdiff_t(i));
        if (separated) {
            pieces.erase(pieces.begin() + std::ptrdiff_t(i - 1));
            --i;
        }
    }
    return joined(pieces);
}

QString longDateFormat(const QLocale& locale) { return withoutWeekday(locale.dateFormat(QLocale::LongFormat)); }

QString shortTimeFormat(const QLocale& locale) { return withoutSeconds(locale.timeFormat(QLocale::ShortFormat)); }

} // namespace Sondrel
