#pragma once
// The bytes of a PDF file and of the font tables it embeds: a font's tables read through FreeType,
// their big-endian fields, and numbers, glyph codes and texts as the file writes them.
#include <QByteArray>
#include <QStringView>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <charconv>
#include <cmath>

namespace report::pdf {

inline QByteArray sfntTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length) != 0) return {};
    return data;
}

inline bool hasSfntTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// Big-endian fields of the font tables.
inline quint16 be16(const QByteArray& d, qsizetype at)
{
    return at >= 0 && at + 2 <= d.size() ? quint16((uchar(d[at]) << 8) | uchar(d[at + 1])) : 0;
}
inline quint32 be32(const QByteArray& d, qsizetype at)
{
    return (quint32(be16(d, at)) << 16) | be16(d, at + 2);
}
inline void put16(QByteArray& d, qsizetype at, quint16 v)
{
    if (at < 0 || at + 2 > d.size()) return;
    d[at] = char(v >> 8);
    d[at + 1] = char(v & 0xFF);
}
inline void put32(QByteArray& d, qsizetype at, quint32 v)
{
    put16(d, at, quint16(v >> 16));
    put16(d, at + 2, quint16(v & 0xFFFF));
}
inline void add16(QByteArray& d, quint16 v)
{
    d += char(v >> 8);
    d += char(v & 0xFF);
}
inline void add32(QByteArray& d, quint32 v)
{
    add16(d, quint16(v >> 16));
    add16(d, quint16(v & 0xFFFF));
}

// A number as the file writes it: at most three decimals, no trailing zeros.
template <class Out> void appendNumber(Out& out, double v)
{
    auto n = qint64(std::llround(v * 1000));
    if (n < 0) {
        out += '-';
        n = -n;
    }
    char buf[32];
    char* end = std::to_chars(buf, buf + sizeof buf, n / 1000).ptr;
    int frac = int(n % 1000);
    if (frac != 0) {
        *end++ = '.';
        *end++ = char('0' + frac / 100);
        frac %= 100;
        if (frac != 0) {
            *end++ = char('0' + frac / 10);
            if (frac % 10 != 0) *end++ = char('0' + frac % 10);
        }
    }
    out.append(buf, end - buf);
}

// A number as appendNumber writes it.
inline double rounded(double v)
{
    return double(std::llround(v * 1000)) / 1000;
}

template <class Out> void appendInt(Out& out, qint64 v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

inline constexpr char kHex[] = "0123456789ABCDEF";

template <class Out> void appendHex16(Out& out, quint16 v)
{
    const char digits[4] = {kHex[v >> 12], kHex[(v >> 8) & 0xF], kHex[(v >> 4) & 0xF], kHex[v & 0xF]};
    out.append(digits, 4);
}

// A glyph code as the two bytes of a literal string: the string's delimiters and backslash escaped,
// and a carriage return, which a reader would take for a line feed.
template <class Out> void appendCodeBytes(Out& out, quint16 code)
{
    for (const char b : {char(code >> 8), char(code & 0xFF)}) {
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += b;
        } else if (b == '\r') {
            out += "\\r";
        } else {
            out += b;
        }
    }
}

// A text as UTF-16 in hexadecimal, with the byte order mark a PDF text string begins with.
template <class Out> void appendTextString(Out& out, QStringView text)
{
    out += "<FEFF";
    for (QChar c : text) appendHex16(out, c.unicode());
    out += '>';
}

} // namespace report::pdf
