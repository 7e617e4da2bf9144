#pragma once
// Many short texts in one buffer, for lists that keep a text per cell or per drawn item: Latin-1,
// one byte a character, while every character fits, else UTF-16. A text is its start and length;
// a text equal to the last one added shares its place (grouped columns repeat theirs row after row).
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>
#include <utility>

namespace platform {

class TextPool {
public:
    using Span = std::pair<quint32, quint32>;   // start, length in characters
    static constexpr quint32 kNull = 0xFFFFFFFF;   // the length of a null text

    Span add(const QString& text)
    {
        if (text.isNull()) return {0, kNull};
        if (m_hasLast && text.size() == qsizetype(m_last.second) && equalsLast(text)) return m_last;
        bool fits = true;
        for (QChar c : text)
            if (c.unicode() >= 256) { fits = false; break; }
        if (!m_wide && !fits) {
            m_utf16.reserve(size_t(m_latin.size()) + size_t(text.size()));
            for (char c : std::as_const(m_latin)) m_utf16.push_back(char16_t(uchar(c)));
            m_latin = QByteArray();
            m_wide = true;
        }
        Span s;
        if (m_wide) {
            s = {quint32(m_utf16.size()), quint32(text.size())};
            m_utf16.append(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size()));
        } else {
            s = {quint32(m_latin.size()), quint32(text.size())};
            for (QChar c : text) m_latin += char(c.unicode());
        }
        m_last = s;
        m_hasLast = true;
        return s;
    }

    QString text(Span s) const
    {
        if (s.second == kNull) return QString();
        return m_wide ? QString(reinterpret_cast<const QChar*>(m_utf16.data() + s.first), qsizetype(s.second))
                      : QString::fromLatin1(m_latin.constData() + s.first, qsizetype(s.second));
    }

    void squeeze()
    {
        m_latin.squeeze();
        m_utf16.shrink_to_fit();
    }

private:
    // Compared in place: no text is made for the comparison.
    bool equalsLast(const QString& text) const
    {
        if (m_wide) return QStringView(text) == QStringView(m_utf16.data() + m_last.first, qsizetype(m_last.second));
        return QLatin1String(m_latin.constData() + m_last.first, qsizetype(m_last.second)) == text;
    }

    QByteArray m_latin;
    std::u16string m_utf16;
    bool m_wide = false;
    Span m_last{0, 0};
    bool m_hasLast = false;
};

} // namespace platform
