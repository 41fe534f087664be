/*
 * Repairs the bytes as UTF-8, then copies the text one code point at a time and swaps those that
 * would disturb layout for visible ASCII escapes.
 */
#include "Sondrel/model/base/DisplayText.h"

#include <string>

#include <QList>

#include "Tarnwick/text/Utf8.h"

namespace Sondrel {

namespace {

// Covers the controls below the space, and DEL together with the range up to 0x9F.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Line and paragraph separators break a line wherever text is laid out, like the controls do.
bool isLineBreak(char32_t c) { return c == 0x2028 || c == 0x2029; }

bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendHex(QString& out, char32_t c, int digits) {
    // The width is a minimum padded with zeros: 0x1B with two digits gives "1B", 0x7 gives "07".
    out += QStringLiteral("%1").arg(uint(c), digits, 16, QLatin1Char('0')).toUpper();
}

void appendEscaped(QString& out, char32_t c) {
    if (c == '\n')
        out += QLatin1String("\\n");
    else if (c == '\t')
        out += QLatin1String("\\t");
    else if (isControl(c)) {
        out += QLatin1String("\\x");
        appendHex(out, c, 2);
    } else {
        // Only separators and bidirectional controls get here, all between 0x200E and 0x2069, so
        // four digits always fit.
        out += QLatin1String("\\u");
        appendHex(out, c, 4);
    }
}

} // namespace

QString displayText(std::string_view bytes) {
    const std::string repaired = Tarnwick::text::repairedUtf8(bytes);
    const QString text = QString::fromUtf8(repaired.data(), qsizetype(repaired.size()));
    QString out;
    out.reserve(text.size());
    // Walking UTF-32 keeps a character above U+FFFF whole instead of splitting its surrogate pair.
    for (char32_t c : text.toUcs4()) {
        if (isControl(c) || isLineBreak(c) || isBidiControl(c))
            appendEscaped(out, c);
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}

} // namespace Sondrel
