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

// The subroutines a glyph's outline calls, found by running its Type 2 charstring as far as the
// operand stack and the count of stem hints (which tell a hint mask's length) need.
class SubrCalls {
public:
    SubrCalls(const QList<QByteArrayView>& global, std::vector<bool>& globalUsed) : m_global(global), m_globalUsed(globalUsed) {}

    void glyph(QByteArrayView charstring, const QList<QByteArrayView>* local, std::vector<bool>* localUsed)
    {
        m_local = local;
        m_localUsed = localUsed;
        m_stack.clear();
        m_stems = 0;
        m_ended = false;
        run(charstring, 0);
    }

private:
    void run(QByteArrayView cs, int depth)
    {
        for (qsizetype at = 0; at < cs.size() && !m_ended;) {
            const quint32 b = cffByte(cs, at);
            if (b == 28 || b >= 32) {
                if (b == 28) {
                    m_stack.push_back(qint16(cffCard(cs, at + 1, 2)));
                    at += 3;
                } else if (b <= 246) {
                    m_stack.push_back(qint32(b) - 139);
                    at += 1;
                } else if (b <= 250) {
                    m_stack.push_back((qint32(b) - 247) * 256 + qint32(cffByte(cs, at + 1)) + 108);
                    at += 2;
                } else if (b <= 254) {
                    m_stack.push_back(-(qint32(b) - 251) * 256 - qint32(cffByte(cs, at + 1)) - 108);
                    at += 2;
                } else {
                    m_stack.push_back(qint32(cffCard(cs, at + 1, 4)) >> 16);
                    at += 5;
                }
                continue;
            }
            switch (b) {
            case 1: case 3: case 18: case 23:   // stem hints
                m_stems += int(m_stack.size() / 2);
                m_stack.clear();
                at += 1;
                break;
            case 19: case 20:   // hint and counter masks; stems left on the stack are vertical stems
                m_stems += int(m_stack.size() / 2);
                m_stack.clear();
                at += 1 + (m_stems + 7) / 8;
                break;
            case 10: case 29: {   // a local or global subroutine
                at += 1;
                if (m_stack.empty()) return;
                const bool global = b == 29;
                const QList<QByteArrayView>* subrs = global ? &m_global : m_local;
                std::vector<bool>* used = global ? &m_globalUsed : m_localUsed;
                const qint64 index = qint64(m_stack.back()) + (subrs ? subrBias(subrs->size()) : 0);
                m_stack.pop_back();
                if (!subrs || index < 0 || index >= subrs->size()) return;
                (*used)[size_t(index)] = true;
                if (depth < 10) run((*subrs)[index], depth + 1);
                break;
            }
            case 11:   // return
                return;
            case 14:   // endchar
                m_ended = true;
                return;
            case 12:
                m_stack.clear();
                at += 2;
                break;
            default:
                m_stack.clear();
                at += 1;
            }
        }
    }

    const QList<QByteArrayView>& m_global;
    std::vector<bool>& m_globalUsed;
    const QList<QByteArrayView>* m_local = nullptr;
    std::vector<bool>* m_localUsed = nullptr;
    std::vector<qint32> m_stack;
    int m_stems = 0;
    bool m_ended = false;
};

// The length of a charset (name-keyed glyph names) at `at` covering `glyphs` glyphs.
qsizetype charsetLength(QByteArrayView d, qsizetype at, qsizetype glyphs)
{
    const quint32 format = cffByte(d, at);
    if (format == 0) return 1 + 2 * (glyphs - 1);
    if (format != 1 && format != 2) return -1;
    const int left = format == 1 ? 1 : 2;
    qsizetype covered = 0, length = 1;
    while (covered < glyphs - 1 && at + length < d.size()) {
        covered += qsizetype(cffCard(d, at + length + 2, left)) + 1;
        length += 2 + left;
    }
    return length;
}

// A private DICT and its local subroutines, read from the program.
struct CffPrivate {
    QList<CffEntry> dict;
    QList<QByteArrayView> subrs;
    std::vector<bool> used;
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
    p.used.assign(size_t(p.subrs.size()), false);
    return p;
}

// A private DICT followed by its subroutines, the unused ones emptied.
QByteArray writePrivate(const CffPrivate& p, QByteArray* dictOut = nullptr)
{
    QHash<int, QByteArray> replaced;
    QByteArray subrs;
    if (!p.subrs.isEmpty()) {
        QList<QByteArray> items;
        for (qsizetype i = 0; i < p.subrs.size(); ++i) items << (p.used[size_t(i)] ? p.subrs[i].toByteArray() : QByteArray(1, char(11)));
        subrs = writeIndex(items);
    }
    QByteArray dict = writeDict(p.dict, {}, {19});
    if (!p.subrs.isEmpty()) {
        const qsizetype size = dict.size() + 6;   // with the five-byte offset and its operator
        dict += fixedInts({size});
        dict += char(19);
    }
    if (dictOut) *dictOut = dict;
    return dict + subrs;
}

} // namespace

QByteArray cffSubset(const QByteArray& program, const std::vector<bool>& keep)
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
    QByteArray fdSelect;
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
            fdSelect = slice(d, at, 1 + glyphs).toByteArray();
        } else if (format == 3) {
            const qsizetype ranges = cffCard(d, at + 1, 2);
            for (qsizetype r = 0; r < ranges; ++r) {
                const qsizetype first = cffCard(d, at + 3 + 3 * r, 2), next = cffCard(d, at + 6 + 3 * r, 2);
                for (qsizetype g = first; g < next && g < glyphs; ++g) fdOf[size_t(g)] = int(cffByte(d, at + 5 + 3 * r));
            }
            fdSelect = slice(d, at, 5 + 3 * ranges).toByteArray();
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

    // The outlines kept, and the subroutines they call.
    std::vector<bool> globalUsed(size_t(globals->items.size()), false);
    SubrCalls calls(globals->items, globalUsed);
    QList<QByteArray> outlines;
    for (qsizetype g = 0; g < glyphs; ++g) {
        if (g == 0 || (size_t(g) < keep.size() && keep[size_t(g)])) {
            CffPrivate& p = privates[fdOf[size_t(g)]];
            calls.glyph(charStrings->items[g], &p.subrs, &p.used);
            outlines << charStrings->items[g].toByteArray();
        } else {
            outlines << QByteArray(1, char(14));   // endchar
        }
    }
    QList<QByteArray> globalItems;
    for (qsizetype i = 0; i < globals->items.size(); ++i) globalItems << (globalUsed[size_t(i)] ? globals->items[i].toByteArray() : QByteArray(1, char(11)));

    // The glyph names of a name-keyed font are kept; a CID-keyed font's CIDs become the glyphs'
    // numbers.
    QByteArray charset;
    const CffEntry* charsetAt = findEntry(*top, 15);
    if (cid) {
        charset = QByteArray(1, char(2));
        if (glyphs > 1) charset += QByteArray::fromRawData("\0\1", 2) + char((glyphs - 2) >> 8) + char((glyphs - 2) & 0xFF);
    } else if (charsetAt && charsetAt->values.size() == 1 && charsetAt->values[0] > 2) {
        const qsizetype length = charsetLength(d, charsetAt->values[0], glyphs);
        if (length < 0 || charsetAt->values[0] + length > d.size()) return {};
        charset = slice(d, charsetAt->values[0], length).toByteArray();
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
        privateParts << writePrivate(p, &dict);
        privateDicts << dict;
    }
    auto assemble = [&](const Offsets& o, Offsets& found) {
        QByteArray out = d.first(cffByte(d, 2)).toByteArray();
        out += slice(d, names->begin, names->end - names->begin).toByteArray();
        QHash<int, QByteArray> replaced{{17, fixedInts({o.charStrings})}};
        if (!charset.isEmpty()) replaced.insert(15, fixedInts({o.charset}));
        if (cid) {
            replaced.insert(1236, fixedInts({o.fdArray}));
            replaced.insert(1237, fixedInts({o.fdSelect}));
            replaced.insert(1234, fixedInts({glyphs}));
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
