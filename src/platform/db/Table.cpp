/*
 * Holds a table in memory column by column, each in a vector of its own type rather than as one
 * QVariant a cell. Writes go through Column::put(), where accept() settles the column's kind or,
 * for a value that does not fit, turns the whole column into variants; reads build a QVariant
 * again from the row's state and payload. Decimal texts given beside the values are kept so that
 * exact() can return them as written. The table's row count and the columns' vectors must change
 * together, so whatever adds, removes or moves rows goes through all the columns.
 */
#include "db/Table.h"

#include "Currency.h"
#include "TextPool.h"

#include <QDate>
#include <algorithm>

namespace db {

namespace {
// kNull is a NULL that keeps its type and kNone an invalid QVariant, as in a cell not yet filled;
// the two read back differently.
enum State : quint8 { kValue, kNull, kNone };

// Cannot be mistaken for a count of decimals, which is 4 at most.
constexpr quint8 kDecimalText = 0xFF;

// A NUMERIC's decimal text as ten-thousandths and its count of decimals, when the text is the plain
// form the server writes ("-12.50", "0", at most four decimals and eleven whole digits, so the
// ten-thousandths stay exact in a double); kDecimalText otherwise.
quint8 decimalOf(const QString& text, qint64& raw)
{
    // Worked through: "-12.50" gives whole 12, fraction 50 and scale 2; the fraction is padded to
    // 5000, so raw becomes -125000. The scale is kept because 12.5 and 12.50 share one raw value.
    const qsizetype n = text.size();
    qsizetype i = 0;
    const bool negative = n > 0 && text[0] == u'-';
    if (negative) ++i;
    const qsizetype wholeFrom = i;
    qint64 whole = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9' && i - wholeFrom < 12) whole = whole * 10 + (text[i++].unicode() - u'0');
    // The loop stops at twelve digits, enough to see that there are too many without overflowing.
    // Leading zeros, as in "007", are refused because decimalText() could not give them back.
    const qsizetype wholeDigits = i - wholeFrom;
    if (wholeDigits == 0 || wholeDigits > 11 || (wholeDigits > 1 && text[wholeFrom] == u'0')) return kDecimalText;
    qint64 fraction = 0;
    int scale = 0;
    if (i < n) {
        if (text[i] != u'.') return kDecimalText;
        ++i;
        // Reads up to a fifth decimal only to find that there is one; the check below then refuses
        // it, as it does "12." and trailing characters.
        while (i < n && text[i] >= u'0' && text[i] <= u'9' && scale < 5) {
            fraction = fraction * 10 + (text[i++].unicode() - u'0');
            ++scale;
        }
        if (i < n || scale == 0 || scale > 4) return kDecimalText;
    }
    for (int s = scale; s < 4; ++s) fraction *= 10;
    raw = whole * 10000 + fraction;
    if (negative) {
        if (raw == 0) return kDecimalText;   // "-0": kept as written
        raw = -raw;
    }
    return quint8(scale);
}

// The text decimalOf read.
QString decimalText(qint64 raw, quint8 scale)
{
    // Negated as unsigned, so that even the smallest qint64 has a magnitude without overflow.
    const quint64 a = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    QString out = raw < 0 ? QStringLiteral("-") : QString();
    out += QString::number(a / 10000);
    if (scale > 0) {
        out += QLatin1Char('.');
        // The remainder is padded before it is cut: raw 500 with scale 2 gives "0500", then "05",
        // so the text is "0.05".
        out += QString::number(a % 10000).rightJustified(4, QLatin1Char('0')).left(scale);
    }
    return out;
}
}

// One column's cells. `state` has an entry for each row; of the other vectors only those of the
// current kind are filled, and the rest stay empty, which permute() and eraseAt() rely on. In a
// Variants column the variant itself tells a NULL, and `state` is not consulted.
struct Table::Column {
    // The kind follows the first value given (a typed NULL counts); a value of another type turns
    // the column into plain variants.
    enum Kind : quint8 { Empty, Text, Integer, Double, Money, Date, Boolean, Variants };
    Kind kind = Empty;
    // Kept beside the kind because Int, UInt and LongLong share `ints` and must read back as the
    // type they came in.
    QMetaType type;
    bool numeric = false;             // Text holding a NUMERIC's decimal texts, read back as doubles
    // While this is false, a column that has seen only NULLs can still become a numeric one.
    bool hasValue = false;            // a value other than NULL was stored
    std::vector<quint8> state;        // per row
    std::vector<qint64> ints;         // Integer, Money (ten-thousandths), Date (Julian day), Boolean
    std::vector<double> doubles;
    // A numeric Text's cells as ten-thousandths in `ints` with their count of decimals, so that
    // neither a read nor the decimal text needs the text parsed again; kDecimalText: the cell
    // keeps its text (more decimals or digits than that holds).
    std::vector<quint8> scales;
    std::vector<platform::TextPool::Span> spans;   // Text
    platform::TextPool pool;
    std::vector<QVariant> variants;

    static Kind kindOf(QMetaType t)
    {
        switch (t.id()) {
        case QMetaType::QString: return Text;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: return Integer;
        case QMetaType::Double: return Double;
        case QMetaType::QDate: return Date;
        case QMetaType::Bool: return Boolean;
        default: return t == QMetaType::fromType<Currency>() ? Money : Variants;
        }
    }

    size_t rows() const { return state.size(); }

    QString text(size_t row) const
    {
        return numeric && scales[row] != kDecimalText ? decimalText(ints[row], scales[row]) : pool.text(spans[row]);
    }

    QVariant value(size_t row) const
    {
        if (kind == Variants) return variants[row];
        switch (state[row]) {
        case kNone: return QVariant();
        // A numeric column reads as doubles, so its NULL is a null double and not a null text.
        case kNull: return numeric ? QVariant(QMetaType::fromType<double>()) : QVariant(type);
        default: break;
        }
        switch (kind) {
        case Text: {
            if (!numeric) return text(row);
            // Exact: the nearest double to the decimal, as reading its text gives.
            if (scales[row] != kDecimalText) return double(ints[row]) / 10000.0;
            // A text that does not parse as a number reads as a null double, though exact() still
            // returns it.
            bool ok = false;
            const double d = text(row).toDouble(&ok);
            return ok ? QVariant(d) : QVariant(QMetaType::fromType<double>());
        }
        case Integer:
            switch (type.id()) {
            case QMetaType::Int: return int(ints[row]);
            case QMetaType::UInt: return uint(ints[row]);
            default: return qlonglong(ints[row]);
            }
        case Double: return doubles[row];
        case Money: return QVariant::fromValue(Currency::fromRaw(ints[row]));
        case Date: return QDate::fromJulianDay(ints[row]);
        case Boolean: return ints[row] != 0;
        default: return QVariant();
        }
    }

    // Room for the payload of every row, once the column has a kind.
    void fillPayload()
    {
        // Existing entries are kept and only the missing ones added. A new numeric cell is marked
        // as text with an empty span, so it never passes for a stored 0.
        const size_t n = rows();
        switch (kind) {
        case Text:
            spans.resize(n);
            if (numeric) {
                ints.resize(n);
                scales.resize(n, kDecimalText);
            }
            break;
        case Integer: case Money: case Date: case Boolean: ints.resize(n); break;
        case Double: doubles.resize(n); break;
        case Variants: variants.resize(n); break;
        case Empty: break;
        }
    }

    // Reads the cells out before the column is reset, since value() needs the old kind and
    // payload. A numeric column keeps only its doubles here: the decimal texts go, and exact()
    // returns a null text from then on.
    void toVariants()
    {
        if (kind == Variants) return;
        std::vector<QVariant> all;
        all.reserve(rows());
        for (size_t r = 0; r < rows(); ++r) all.push_back(value(r));
        *this = Column();
        kind = Variants;
        state.assign(all.size(), kValue);
        variants = std::move(all);
    }

    // Takes the column's kind and type from a value, or turns it into variants when it cannot hold it.
    // False when the value goes to the variants.
    bool accept(const QVariant& v, bool asNumericText)
    {
        if (kind == Variants) return false;
        // The first valid value decides, so a typed NULL of type Int makes an Integer column.
        if (kind == Empty) {
            kind = asNumericText ? Text : kindOf(v.metaType());
            type = asNumericText ? QMetaType::fromType<QString>() : v.metaType();
            numeric = asNumericText;
            fillPayload();
            return kind != Variants;
        }
        if (numeric && !asNumericText && v.isNull()) return true;   // a NULL NUMERIC
        // For example, two integer NULLs followed by "12.50": the states are carried over, so the
        // earlier rows stay NULL while the kind changes to numeric Text.
        if (asNumericText && !numeric && !hasValue) {
            // Only NULLs came before the first NUMERIC's text: the column holds such texts.
            std::vector<quint8> nulls = std::move(state);
            *this = Column();
            state = std::move(nulls);
            kind = Text;
            type = QMetaType::fromType<QString>();
            numeric = true;
            fillPayload();
            return true;
        }
        // The types must match exactly: a double put into an Int column, or a value without
        // decimal text into a numeric one, moves the whole column to variants.
        if (asNumericText != numeric || (!asNumericText && v.metaType() != type)) {
            toVariants();
            return false;
        }
        return true;
    }

    void put(size_t row, const QVariant& v, const QString* exactText)
    {
        // An invalid value has no type to compare, so it empties the cell without touching the
        // column's kind.
        if (!v.isValid() && !exactText) {
            if (kind == Variants) variants[row] = QVariant();
            else state[row] = kNone;
            return;
        }
        const bool asNumericText = exactText && !exactText->isNull();
        // accept() may have just changed the kind, so the payload is chosen only after it. On
        // false the value is stored as given, without its decimal text.
        if (!accept(v, asNumericText)) {
            variants[row] = v;
            return;
        }
        if (!asNumericText && v.isNull()) {
            state[row] = kNull;
            return;
        }
        state[row] = kValue;
        hasValue = true;
        switch (kind) {
        case Text:
            if (numeric) {
                // decimalOf() fills the cell's integer as it returns the scale; the text goes into
                // the pool only when the integer cannot stand for it.
                scales[row] = decimalOf(*exactText, ints[row]);
                spans[row] = scales[row] == kDecimalText ? pool.add(*exactText) : platform::TextPool::Span{};
            } else {
                spans[row] = pool.add(v.toString());
            }
            break;
        case Integer: ints[row] = v.toLongLong(); break;
        case Double: doubles[row] = v.toDouble(); break;
        case Money: ints[row] = v.value<Currency>().raw(); break;
        case Date: ints[row] = v.toDate().toJulianDay(); break;
        case Boolean: ints[row] = v.toBool() ? 1 : 0; break;
        default: break;
        }
    }

    void appendEmpty(size_t count)
    {
        // The states grow first because fillPayload() takes its size from them.
        state.resize(rows() + count, kind == Variants ? kValue : kNone);
        fillPayload();
    }

    // `order` names, for each new position, the old row to take. Vectors unused by the kind are
    // empty and must be left so, as indexing them would run past the end.
    template <typename V>
    static void permute(V& v, const std::vector<int>& order)
    {
        if (v.empty()) return;
        V out;
        out.reserve(order.size());
        for (int i : order) out.push_back(v[size_t(i)]);
        v = std::move(out);
    }

    // Rows with no value before `at`, in the payload of the column's kind.
    void insertEmpty(size_t at, size_t count)
    {
        // A Variants column gets kValue here, as its empty cells are invalid variants in the
        // payload.
        state.insert(state.begin() + qsizetype(at), count, kind == Variants ? kValue : kNone);
        switch (kind) {
        case Text:
            spans.insert(spans.begin() + qsizetype(at), count, {});
            if (numeric) {
                ints.insert(ints.begin() + qsizetype(at), count, 0);
                scales.insert(scales.begin() + qsizetype(at), count, kDecimalText);
            }
            break;
        case Integer: case Money: case Date: case Boolean: ints.insert(ints.begin() + qsizetype(at), count, 0); break;
        case Double: doubles.insert(doubles.begin() + qsizetype(at), count, 0.0); break;
        case Variants: variants.insert(variants.begin() + qsizetype(at), count, QVariant()); break;
        case Empty: break;
        }
    }

    void squeeze()
    {
        state.shrink_to_fit();
        ints.shrink_to_fit();
        doubles.shrink_to_fit();
        spans.shrink_to_fit();
        scales.shrink_to_fit();
        variants.shrink_to_fit();
        pool.squeeze();
    }

    // Removes rows from one vector and passes over the empty ones of other kinds. For texts only
    // the spans go; the pool is not touched.
    template <typename V>
    static void eraseAt(V& v, size_t at, size_t count)
    {
        if (!v.empty()) v.erase(v.begin() + qsizetype(at), v.begin() + qsizetype(at + count));
    }
};

Table::Table(const QStringList& names) : m_names(std::make_shared<const QStringList>(names))
{
    for (qsizetype i = 0; i < names.size(); ++i) m_columns.push_back(std::make_unique<Column>());
}

// Columns are copied in full, while the name list is shared, which is possible because it is
// const.
Table::Table(const Table& other) : m_names(other.m_names), m_rows(other.m_rows)
{
    for (const auto& c : other.m_columns) m_columns.push_back(std::make_unique<Column>(*c));
}

Table& Table::operator=(const Table& other)
{
    // The copy is complete before anything is moved in, so a failure while copying leaves this
    // table as it was.
    if (this != &other) *this = Table(other);
    return *this;
}

// Defaulted here rather than in the header because destroying the columns needs the complete
// Column type.
Table::Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

int Table::indexOf(const QString& name) const
{
    if (!m_names) return -1;
    for (int i = 0; i < m_names->size(); ++i)
        if (m_names->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Table::value(int row, int col) const
{
    // Neither index is checked; both must lie within the table.
    return m_columns[size_t(col)]->value(size_t(row));
}

bool Table::isNull(int row, int col) const
{
    const QVariant v = value(row, col);
    return !v.isValid() || v.isNull();
}

QString Table::exact(int row, int col) const
{
    const Column& c = *m_columns[size_t(col)];
    if (!c.numeric || c.kind != Column::Text || c.state[size_t(row)] != kValue) return QString();
    return c.text(size_t(row));
}

Row Table::row(int index) const
{
    QVariantList values;
    values.reserve(columnCount());
    QStringList exacts;
    for (int c = 0; c < columnCount(); ++c) {
        values.append(value(index, c));
        if (m_columns[size_t(c)]->numeric) {
            // The list is made at the first numeric column but sized for all of them, so that
            // positions agree with the values. Other columns keep a null text, for which
            // Row::moneyAt() falls back to the value.
            if (exacts.isEmpty()) exacts.resize(columnCount());
            exacts[c] = exact(index, c);
        }
    }
    auto names = m_names ? m_names : std::make_shared<const QStringList>();
    return exacts.isEmpty() ? Row(names, std::move(values)) : Row(names, std::move(values), std::move(exacts));
}

Rows Table::toRows() const
{
    Rows out;
    out.reserve(m_rows);
    for (int r = 0; r < m_rows; ++r) out.append(row(r));
    return out;
}

void Table::reserve(int rows)
{
    // Only the states can be reserved: which payload vector a column will use is not known until
    // its first value.
    for (auto& c : m_columns) c->state.reserve(size_t(rows));
}

void Table::squeeze()
{
    for (auto& c : m_columns) c->squeeze();
}

void Table::appendRow(const QVariantList& values)
{
    appendRow(values.constData(), int(values.size()));
}

void Table::appendRow(const QVariant* values, int count, const QStringList* exact)
{
    // Widening comes first: the new columns get m_rows empty cells, and the loop below then adds
    // the new row to old and new columns alike. Columns beyond `count` stay without a value.
    if (count > columnCount()) setColumnCount(count);
    for (auto& c : m_columns) c->appendEmpty(1);
    for (int i = 0; i < count; ++i) {
        const QString* e = exact && i < exact->size() && !exact->at(i).isNull() ? &exact->at(i) : nullptr;
        m_columns[size_t(i)]->put(size_t(m_rows), values[i], e);
    }
    // Raised last, since until here m_rows is the index of the row being filled.
    ++m_rows;
}

void Table::setValue(int row, int col, const QVariant& value)
{
    // No decimal text is passed, so a value other than NULL set in a numeric column turns that
    // column into variants.
    m_columns[size_t(col)]->put(size_t(row), value, nullptr);
}

void Table::setColumnCount(int cols)
{
    const int now = columnCount();
    if (cols < now) {
        m_columns.resize(size_t(cols));
    } else {
        for (int i = now; i < cols; ++i) {
            auto c = std::make_unique<Column>();
            c->appendEmpty(size_t(m_rows));
            m_columns.push_back(std::move(c));
        }
    }
    // A new list is made instead of changing the old one, which rows already handed out may share.
    // Added columns have empty names.
    if (m_names && m_names->size() != cols) {
        QStringList names = *m_names;
        names.resize(cols);
        m_names = std::make_shared<const QStringList>(names);
    }
}

void Table::insertRows(int row, int count)
{
    if (count <= 0) return;
    // `row` may equal the row count, which adds the rows at the end.
    for (auto& c : m_columns) c->insertEmpty(size_t(row), size_t(count));
    m_rows += count;
}

void Table::removeRows(int row, int count)
{
    if (count <= 0) return;
    for (auto& c : m_columns) {
        Column::eraseAt(c->state, size_t(row), size_t(count));
        Column::eraseAt(c->ints, size_t(row), size_t(count));
        Column::eraseAt(c->doubles, size_t(row), size_t(count));
        Column::eraseAt(c->spans, size_t(row), size_t(count));
        Column::eraseAt(c->scales, size_t(row), size_t(count));
        Column::eraseAt(c->variants, size_t(row), size_t(count));
    }
    m_rows -= count;
}

void Table::clearValues()
{
    // Rows and names stay, but each column forgets its kind, so the next value stored chooses it
    // afresh.
    for (auto& c : m_columns) {
        *c = Column();
        c->appendEmpty(size_t(m_rows));
    }
}

// `order` must have one entry per row, as m_rows is not adjusted. With {2, 0, 1} the old row 2
// comes first, then 0 and 1.
void Table::reorder(const std::vector<int>& order)
{
    for (auto& c : m_columns) {
        Column::permute(c->state, order);
        Column::permute(c->ints, order);
        Column::permute(c->doubles, order);
        Column::permute(c->spans, order);
        Column::permute(c->scales, order);
        Column::permute(c->variants, order);
    }
}

} // namespace db
