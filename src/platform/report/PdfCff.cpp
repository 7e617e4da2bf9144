#include "report/PdfCff.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <algorithm>
#include <optional>

namespace report {

namespace {

quint32 cffByte(QByteArrayView d, qsizetype at)
{
    return at >= 0 && at < d.size() ? uchar(d[at]) : 0u;
}

quint32 cffCard(QByteArrayView d, qsizetype at, int size)
{
    quint32 v = 0;
    for (int i = 0; i < size; ++i) v = (v << 8) | cffByte(d, at + i);
    return v;
}

// A part of the program, cut short where the program ends.
QByteArrayView slice(QByteArrayView d, qsizetype at, qsizetype length)
{
    at = std::clamp<qsizetype>(at, 0, d.size());
    return d.sliced(at, std::clamp<qsizetype>(length, 0, d.size() - at));
}

// An INDEX of the program: its items and where it ends.
struct CffIndex {
    qsizetype begin = 0, end = 0;
    QList<QByteArrayView> items;
};

std::optional<CffIndex> readIndex(QByteArrayView d, qsizetype at)
{
    CffIndex index;
    index.begin = at;
    if (at < 0 || at + 2 > d.size()) return std::nullopt;
    const quint32 count = cffCard(d, at, 2);
    if (count == 0) {
        index.end = at + 2;
        return index;
    }
    const int offSize = int(cffByte(d, at + 2));
    if (offSize < 1 || offSize > 4) return std::nullopt;
    const qsizetype offsets = at + 3, data = offsets + qsizetype(count + 1) * offSize - 1;
    if (data >= d.size()) return std::nullopt;
    quint32 last = cffCard(d, offsets, offSize);
    for (quint32 i = 1; i <= count; ++i) {
        const quint32 next = cffCard(d, offsets + qsizetype(i) * offSize, offSize);
        if (next < last || data + next > d.size()) return std::nullopt;
        index.items << slice(d, data + last, next - last);
        last = next;
    }
    index.end = data + last;
    return index;
}

QByteArray writeIndex(const QList<QByteArray>& items)
{
    QByteArray out;
    out += char(items.size() >> 8);
    out += char(items.size() & 0xFF);
    if (items.isEmpty()) return out;
    qsizetype total = 1;
    for (const QByteArray& i : items) total += i.size();
    const int offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
    out += char(offSize);
    auto offset = [&](qsizetype v) {
        for (int s = offSize - 1; s >= 0; --s) out += char((v >> (8 * s)) & 0xFF);
    };
    qsizetype at = 1;
    offset(at);
    for (const QByteArray& i : items) offset(at += i.size());
    for (const QByteArray& i : items) out += i;
    return out;
}

// A DICT as its operators in order, each with its operands as written and as integers.
struct CffEntry {
    int op;   // 1200 + the second byte of a two-byte operator
    QByteArray operands;
    QList<qint32> values;
};

std::optional<QList<CffEntry>> readDict(QByteArrayView d)
{
    QList<CffEntry> out;
    CffEntry e;
    for (qsizetype at = 0; at < d.size();) {
        const quint32 b = cffByte(d, at);
        const qsizetype from = at;
        if (b <= 21) {
            e.op = b == 12 ? 1200 + int(cffByte(d, at + 1)) : int(b);
            at += b == 12 ? 2 : 1;
            out << e;
            e = CffEntry();
            continue;
        }
        qint32 v = 0;
        if (b == 28) {
            v = qint16(cffCard(d, at + 1, 2));
            at += 3;
        } else if (b == 29) {
            v = qint32(cffCard(d, at + 1, 4));
            at += 5;
        } else if (b == 30) {   // a real: nibbles up to the one that ends it
            for (++at; at < d.size(); ++at)
                if ((cffByte(d, at) & 0x0F) == 0x0F || (cffByte(d, at) >> 4) == 0x0F) break;
            ++at;
        } else if (b >= 32 && b <= 246) {
            v = qint32(b) - 139;
            at += 1;
        } else if (b >= 247 && b <= 250) {
            v = (qint32(b) - 247) * 256 + qint32(cffByte(d, at + 1)) + 108;
            at += 2;
        } else if (b >= 251 && b <= 254) {
            v = -(qint32(b) - 251) * 256 - qint32(cffByte(d, at + 1)) - 108;
            at += 2;
        } else {
            return std::nullopt;
        }
        if (at > d.size()) return std::nullopt;
        e.operands += slice(d, from, at - from);
        e.values << v;
    }
    return out;
}

const CffEntry* findEntry(const QList<CffEntry>& dict, int op)
{
    for (const CffEntry& e : dict)
        if (e.op == op) return &e;
    return nullptr;
}

// Integers written in five bytes each, so that a DICT of offsets keeps its size whatever they are.
QByteArray fixedInts(std::initializer_list<qint64> values)
{
    QByteArray out;
    for (const qint64 v : values) {
        out += char(29);
        for (int s = 3; s >= 0; --s) out += char((quint32(v) >> (8 * s)) & 0xFF);
    }
    return out;
}

QByteArray writeDict(const QList<CffEntry>& dict, const QHash<int, QByteArray>& replaced, const QList<int>& dropped = {})
{
    QByteArray out;
    for (const CffEntry& e : dict) {
        if (dropped.contains(e.op)) continue;
        out += replaced.value(e.op, e.operands);
        if (e.op >= 1200) {
            out += char(12);
            out += char(e.op - 1200);
        } else {
            out += char(e.op);
        }
    }
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {   // operators the font lacked
        if (findEntry(dict, it.key())) continue;
        out += it.value();
        if (it.key() >= 1200) {
            out += char(12);
            out += char(it.key() - 1200);
        } else {
            out += char(it.key());
        }
    }
    return out;
}

int subrBias(qsizetype count)
{
    return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

// A glyph's Type 2 charstring with each subroutine it calls written in the place of the call, so
// that the outline needs no subroutines. Run as far as the operand stack and the count of stem
// hints (which tell a hint mask's length) need. False where a call's number is not the number
// written straight before it (a charstring that computes it): the font then keeps its subroutines.
class Inliner {
public:
    explicit Inliner(const QList<QByteArrayView>& global) : m_global(global) {}

    bool glyph(QByteArrayView charstring, const QList<QByteArrayView>* local, QByteArray& out)
    {
        m_local = local;
        m_out = &out;
        out.clear();
        m_stack.clear();
        m_stems = 0;
        m_ended = false;
        m_ok = true;
        run(charstring, 0);
        return m_ok;
    }

private:
    // An operand on the stack, and where its number begins in the outline written (-1: after it
    // was written, something else was).
    struct Operand {
        qint32 value;
        qsizetype at;
    };

    void clear() { m_stack.clear(); }

    void append(QByteArrayView cs, qsizetype at, qsizetype length)
    {
        *m_out += slice(cs, at, length);
        for (Operand& o : m_stack) o.at = -1;
    }

    void run(QByteArrayView cs, int depth)
    {
        for (qsizetype at = 0; at < cs.size() && !m_ended && m_ok;) {
            const quint32 b = cffByte(cs, at);
            if (b == 28 || b >= 32) {
                qint32 v = 0;
                qsizetype length = 1;
                if (b == 28) {
                    v = qint16(cffCard(cs, at + 1, 2));
                    length = 3;
                } else if (b <= 246) {
                    v = qint32(b) - 139;
                } else if (b <= 250) {
                    v = (qint32(b) - 247) * 256 + qint32(cffByte(cs, at + 1)) + 108;
                    length = 2;
                } else if (b <= 254) {
                    v = -(qint32(b) - 251) * 256 - qint32(cffByte(cs, at + 1)) - 108;
                    length = 2;
                } else {
                    v = qint32(cffCard(cs, at + 1, 4)) >> 16;
                    length = 5;
                }
                const qsizetype written = m_out->size();
                append(cs, at, length);
                m_stack.push_back({v, written});
                at += length;
                continue;
            }
            switch (b) {
            case 1: case 3: case 18: case 23:   // stem hints
                m_stems += int(m_stack.size() / 2);
                clear();
                append(cs, at, 1);
                at += 1;
                break;
            case 19: case 20: {   // hint and counter masks; stems left on the stack are vertical stems
                m_stems += int(m_stack.size() / 2);
                clear();
                const qsizetype length = 1 + (m_stems + 7) / 8;
                append(cs, at, length);
                at += length;
                break;
            }
            case 10: case 29: {   // a local or global subroutine, drawn in its place
                at += 1;
                const QList<QByteArrayView>* subrs = b == 29 ? &m_global : m_local;
                if (m_stack.empty() || m_stack.back().at < 0 || !subrs || depth >= 10) {
                    m_ok = false;
                    return;
                }
                const qint64 index = qint64(m_stack.back().value) + subrBias(subrs->size());
                m_out->truncate(m_stack.back().at);
                m_stack.pop_back();
                if (index < 0 || index >= subrs->size()) {
                    m_ok = false;
                    return;
                }
                run((*subrs)[index], depth + 1);
                break;
            }
            case 11:   // return
                return;
            case 14:   // endchar
                append(cs, at, 1);
                m_ended = true;
                return;
            case 12:
                clear();
                append(cs, at, 2);
                at += 2;
                break;
            default:
                clear();
                append(cs, at, 1);
                at += 1;
            }
        }
    }

    const QList<QByteArrayView>& m_global;
    const QList<QByteArrayView>* m_local = nullptr;
    QByteArray* m_out = nullptr;
    std::vector<Operand> m_stack;
    int m_stems = 0;
    bool m_ended = false;
    bool m_ok = true;
};

// The glyph names (string IDs) of a name-keyed font's `glyphs` glyphs, by glyph; a charset this
// reader does not know names every glyph ".notdef" (the names are not drawn: a page names its
// glyphs by number).
std::vector<quint16> glyphNames(QByteArrayView d, qint64 at, qsizetype glyphs)
{
    std::vector<quint16> names(size_t(glyphs), 0);
    if (at == 0) {   // the predefined ISOAdobe charset: a glyph's name is its number
        for (qsizetype g = 0; g < glyphs && g <= 228; ++g) names[size_t(g)] = quint16(g);
        return names;
    }
    if (at <= 2 || at >= d.size()) return names;
    const quint32 format = cffByte(d, at);
    if (format == 0) {
        for (qsizetype g = 1; g < glyphs; ++g) names[size_t(g)] = quint16(cffCard(d, at + 1 + 2 * (g - 1), 2));
    } else if (format == 1 || format == 2) {
        const int left = format == 1 ? 1 : 2;
        qsizetype g = 1;
        for (qsizetype r = at + 1; g < glyphs && r + 2 + left <= d.size(); r += 2 + left) {
            const quint32 first = cffCard(d, r, 2), count = cffCard(d, r + 2, left) + 1;
            for (quint32 i = 0; i < count && g < glyphs; ++i) names[size_t(g++)] = quint16(first + i);
        }
    }
    return names;
}

// A private DICT and its local subroutines, read from the program.
struct CffPrivate {
    QList<CffEntry> dict;
    QList<QByteArrayView> subrs;
};

std::optional<CffPrivate> readPrivate(QByteArrayView d, const CffEntry* entry)
{
    CffPrivate p;
    if (!entry || entry->values.size() != 2) return std::nullopt;
    const qsizetype size = entry->values[0], at = entry->values[1];
    if (at < 0 || size < 0 || at + size > d.size()) return std::nullopt;
    auto dict = readDict(slice(d, at, size));
    if (!dict) return std::nullopt;
    p.dict = *dict;
    if (const CffEntry* subrs = findEntry(p.dict, 19); subrs && subrs->values.size() == 1) {
        auto index = readIndex(d, at + subrs->values[0]);
        if (!index) return std::nullopt;
        p.subrs = index->items;
    }
    return p;
}

// A private DICT, followed by its subroutines where the outlines still call them.
QByteArray writePrivate(const CffPrivate& p, bool withSubrs, QByteArray* dictOut = nullptr)
{
    withSubrs = withSubrs && !p.subrs.isEmpty();
    QByteArray subrs;
    if (withSubrs) {
        QList<QByteArray> items;
        for (const QByteArrayView subr : p.subrs) items << subr.toByteArray();
        subrs = writeIndex(items);
    }
    QByteArray dict = writeDict(p.dict, {}, {19});
    if (withSubrs) {
        const qsizetype size = dict.size() + 6;   // with the five-byte offset and its operator
        dict += fixedInts({size});
        dict += char(19);
    }
    if (dictOut) *dictOut = dict;
    return dict + subrs;
}

} // namespace

QByteArray cffSubset(const QByteArray& program, const std::vector<quint32>& kept)
{
    const QByteArrayView d(program);
    if (d.size() < 4 || cffByte(d, 0) != 1) return {};
    const auto names = readIndex(d, cffByte(d, 2));
    const auto tops = names ? readIndex(d, names->end) : std::nullopt;
    const auto strings = tops ? readIndex(d, tops->end) : std::nullopt;
    const auto globals = strings ? readIndex(d, strings->end) : std::nullopt;
    if (!globals || tops->items.size() != 1) return {};
    const auto top = readDict(tops->items[0]);
    if (!top) return {};
    const CffEntry* charStringsAt = findEntry(*top, 17);
    const auto charStrings = charStringsAt && charStringsAt->values.size() == 1 ? readIndex(d, charStringsAt->values[0]) : std::nullopt;
    if (!charStrings) return {};
    const qsizetype glyphs = charStrings->items.size();
    const bool cid = findEntry(*top, 1230) != nullptr;

    // The private DICTs, and which one each glyph's outline is drawn with.
    QList<CffPrivate> privates;
    QList<QList<CffEntry>> fontDicts;
    std::vector<int> fdOf(size_t(glyphs), 0);
    if (cid) {
        const CffEntry* fdArrayAt = findEntry(*top, 1236);
        const CffEntry* fdSelectAt = findEntry(*top, 1237);
        const auto fdArray = fdArrayAt && fdArrayAt->values.size() == 1 ? readIndex(d, fdArrayAt->values[0]) : std::nullopt;
        if (!fdArray || !fdSelectAt || fdSelectAt->values.size() != 1) return {};
        for (const QByteArrayView item : fdArray->items) {
            auto dict = readDict(item);
            auto p = dict ? readPrivate(d, findEntry(*dict, 18)) : std::nullopt;
            if (!p) return {};
            fontDicts << *dict;
            privates << *p;
        }
        const qsizetype at = fdSelectAt->values[0];
        const quint32 format = cffByte(d, at);
        if (format == 0) {
            for (qsizetype g = 0; g < glyphs; ++g) fdOf[size_t(g)] = int(cffByte(d, at + 1 + g));
        } else if (format == 3) {
            const qsizetype ranges = cffCard(d, at + 1, 2);
            for (qsizetype r = 0; r < ranges; ++r) {
                const qsizetype first = cffCard(d, at + 3 + 3 * r, 2), next = cffCard(d, at + 6 + 3 * r, 2);
                for (qsizetype g = first; g < next && g < glyphs; ++g) fdOf[size_t(g)] = int(cffByte(d, at + 5 + 3 * r));
            }
        } else {
            return {};
        }
        for (const int fd : fdOf)
            if (fd >= privates.size()) return {};
    } else {
        auto p = readPrivate(d, findEntry(*top, 18));
        if (!p) return {};
        privates << *p;
    }

    // The glyphs kept, numbered anew in their order (glyph 0, .notdef, stays first), each outline
    // with the subroutines it calls written in; where one cannot be, every outline is kept as the
    // file has it, with all the subroutines.
    std::vector<quint32> order{0};
    for (const quint32 g : kept)
        if (g != 0) order.push_back(g);
    for (const quint32 g : order)
        if (g >= quint32(glyphs)) return {};
    const auto count = qsizetype(order.size());
    Inliner inliner(globals->items);
    QList<QByteArray> outlines;
    bool inlined = true;
    for (const quint32 g : order) {
        QByteArray outline;
        inlined = inliner.glyph(charStrings->items[g], &privates[fdOf[g]].subrs, outline);
        if (!inlined) break;
        outlines << outline;
    }
    QList<QByteArray> globalItems;
    if (!inlined) {
        outlines.clear();
        for (const quint32 g : order) outlines << charStrings->items[g].toByteArray();
        for (const QByteArrayView subr : globals->items) globalItems << subr.toByteArray();
    }

    // A CID-keyed font's glyphs read as CIDs equal to their new numbers, each drawn with its
    // private DICT; a name-keyed font's keep their names.
    QByteArray charset, fdSelect;
    if (cid) {
        charset = QByteArray(1, char(2));
        if (count > 1) charset += QByteArray::fromRawData("\0\1", 2) + char((count - 2) >> 8) + char((count - 2) & 0xFF);
        fdSelect = QByteArray(1, char(0));
        for (const quint32 g : order) fdSelect += char(fdOf[g]);
    } else {
        const CffEntry* charsetAt = findEntry(*top, 15);
        const std::vector<quint16> names = glyphNames(d, charsetAt && charsetAt->values.size() == 1 ? charsetAt->values[0] : 0, glyphs);
        charset = QByteArray(1, char(0));
        for (qsizetype i = 1; i < count; ++i) {
            const quint16 sid = names[order[size_t(i)]];
            charset += char(sid >> 8);
            charset += char(sid & 0xFF);
        }
    }

    // Laid out twice: once to learn where each part stands, once with those offsets.
    struct Offsets {
        qint64 charset = 0, fdSelect = 0, charStrings = 0, fdArray = 0, privateAt = 0;
        QList<qint64> privates;
    } at;
    const QByteArray charStringsIndex = writeIndex(outlines);
    QList<QByteArray> privateParts, privateDicts;
    for (const CffPrivate& p : privates) {
        QByteArray dict;
        privateParts << writePrivate(p, !inlined, &dict);
        privateDicts << dict;
    }
    auto assemble = [&](const Offsets& o, Offsets& found) {
        QByteArray out = d.first(cffByte(d, 2)).toByteArray();
        out += slice(d, names->begin, names->end - names->begin).toByteArray();
        QHash<int, QByteArray> replaced{{17, fixedInts({o.charStrings})}, {15, fixedInts({o.charset})}};
        if (cid) {
            replaced.insert(1236, fixedInts({o.fdArray}));
            replaced.insert(1237, fixedInts({o.fdSelect}));
            replaced.insert(1234, fixedInts({count}));
        } else {
            replaced.insert(18, fixedInts({privateDicts[0].size(), o.privateAt}));
        }
        out += writeIndex({writeDict(*top, replaced, {16})});
        out += slice(d, strings->begin, strings->end - strings->begin).toByteArray();
        out += writeIndex(globalItems);
        found.charset = out.size();
        out += charset;
        found.fdSelect = out.size();
        out += fdSelect;
        found.charStrings = out.size();
        out += charStringsIndex;
        if (cid) {
            found.fdArray = out.size();
            QList<QByteArray> dicts;
            for (qsizetype i = 0; i < fontDicts.size(); ++i)
                dicts << writeDict(fontDicts[i], {{18, fixedInts({privateDicts[i].size(), o.privates.value(i)})}});
            out += writeIndex(dicts);
        }
        found.privateAt = out.size();
        for (const QByteArray& part : privateParts) {
            found.privates << out.size();
            out += part;
        }
        return out;
    };
    Offsets none, unused;
    assemble(none, at);
    return assemble(at, unused);
}

} // namespace report
