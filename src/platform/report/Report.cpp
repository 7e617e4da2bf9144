/*
 * Runs a report: it holds the parameter values, fetches the rows its SQL asks for and keeps the
 * laid-out document. Both results are made on first demand and kept until a parameter or the
 * connection changes, which drops them here and drops the documents of the reports above.
 * Subreports are reports of their own that fall back on their parent for the connection and the
 * document texts. Exports and printing are passed on to their writers. The session key is shared
 * by the whole process and guarded by a mutex.
 */
#include "report/Report.h"

#include "AppError.h"
#include "Currency.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Layout.h"
#include "report/Printing.h"
#include "report/Values.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QUuid>

namespace report {

namespace {
QMutex g_sessionMutex;
QString g_sessionKey;
} // namespace

QString newSessionKey(const QDateTime& start)
{
    // Fourteen digits of time, a hyphen and 24 hexadecimal digits of a random UUID: 39 characters,
    // which sort by start time.
    return start.toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(24);
}

QString sessionKey()
{
    QMutexLocker lock(&g_sessionMutex);
    // Made at the first request and then kept, so the queries of one run share a key. Setting an
    // empty key makes the next request create a new one.
    if (g_sessionKey.isEmpty()) g_sessionKey = newSessionKey(QDateTime::currentDateTime());
    return g_sessionKey;
}

void setSessionKey(const QString& key)
{
    QMutexLocker lock(&g_sessionMutex);
    // Rows already fetched under the former key stay until their report is invalidated.
    g_sessionKey = key;
}

// ---------------------------------------------------------------- parameter fields

void ParameterField::setValue(const QVariant& v)
{
    const bool missing = !v.isValid() || v.isNull();
    // The conversion goes into a local first: when it throws, the field keeps its former value and
    // the report its fetched rows. A missing value becomes 0, false, a null date or an empty text,
    // depending on the field's type.
    QVariant value;
    switch (m_def.type) {
    case ValueType::Number:
    case ValueType::Currency:
        value = missing ? 0.0 : toDouble(v);
        break;
    case ValueType::Boolean:
        value = missing ? false : toBoolean(v);
        break;
    case ValueType::Date:
        if (missing || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
            value = QVariant(QMetaType::fromType<QDate>());
        } else if (isNumeric(v) && v.metaType().id() != QMetaType::QString) {
            throwTypeMismatch();
        } else {
            const auto dt = asDateTime(v, true);
            if (!dt) throwTypeMismatch();
            value = dt->date();
        }
        break;
    case ValueType::Text: {
        const QString text = missing ? QString() : toText(v);
        value = text.isNull() ? QStringLiteral("") : text;   // an empty text, never NULL
        break;
    }
    }
    m_value = value;
    m_hasValue = true;
    m_owner->invalidate();
}

void ParameterField::clearValue()
{
    m_value = QVariant();
    m_hasValue = false;
    m_owner->invalidate();
}

// ---------------------------------------------------------------- report

std::shared_ptr<Report> Report::open(const QString& path)
{
    return std::make_shared<Report>(loadTemplate(path), path);
}

Report::Report(std::shared_ptr<const ReportDef> def, QString path, Report* parent)
    : m_def(std::move(def)), m_path(std::move(path)), m_parent(parent)
{
    m_parameters.reserve(m_def->parameters.size());
    for (const ParameterDef& p : m_def->parameters) m_parameters.emplace_back(this, p);
    // Each subreport builds its own subreports the same way and keeps a plain pointer to this
    // report, which owns it and so outlives it.
    for (const auto& s : m_def->subreports) m_subreports.push_back(std::make_unique<Report>(s, m_path, this));
}

Report::~Report() = default;

void Report::setConnection(db::Connection* c)
{
    m_connection = c;
    invalidate();
    // A subreport without a connection of its own reads through this one, so its rows are stale
    // too.
    for (auto& s : m_subreports) s->invalidate();
}

db::Connection* Report::connection() const
{
    if (m_connection) return m_connection;
    return m_parent ? m_parent->connection() : nullptr;
}

QString Report::documentText(int index) const
{
    if (index < 1 || index > 2) return QString();
    // Only a text never set is taken from the parent. Setting stores a null text as an empty one,
    // so a subreport can blank out a text its parent has.
    if (m_docText[index - 1].isNull() && m_parent) return m_parent->documentText(index);
    return m_docText[index - 1];
}

void Report::setDocumentText(int index, const QString& text)
{
    if (index < 1 || index > 2) return;
    m_docText[index - 1] = text.isNull() ? QStringLiteral("") : text;
    // The rows do not depend on these texts, so only the documents are dropped, here and in the
    // reports above.
    for (Report* r = this; r; r = r->m_parent) r->m_document.reset();
}

ParameterField& Report::parameter(int index)
{
    if (index < 0 || index >= int(m_parameters.size()))
        throw AppError(9, QStringLiteral("Report"), QStringLiteral("Subscript out of range"));
    return m_parameters[size_t(index)];
}

ParameterField* Report::findParameter(const QString& name)
{
    QString n = name;
    // Accepts the name as SQL writes it: "{?End}" has six characters, and the three from position
    // 2 are "End".
    if (n.startsWith(QLatin1String("{?")) && n.endsWith(QLatin1Char('}'))) n = n.mid(2, n.size() - 3);
    for (ParameterField& p : m_parameters)
        if (p.templateName() == n) return &p;
    return nullptr;
}

QVariant Report::parameterValue(const QString& name) const
{
    for (const ParameterField& p : m_parameters)
        if (p.templateName() == name) return p.value();
    return QVariant();
}

QStringList Report::subreportNames() const
{
    QStringList out;
    for (const auto& s : m_subreports) out << s->name();
    return out;
}

Report* Report::subreport(const QString& name)
{
    for (auto& s : m_subreports)
        if (s->name() == name) return s.get();
    return nullptr;
}

void Report::invalidate()
{
    // References handed out earlier by table(), rows() and document() are no longer valid after
    // this.
    m_fetched = false;
    m_table = db::Table();
    m_rows.reset();
    for (Report* r = this; r; r = r->m_parent) r->m_document.reset();
}

const db::Table& Report::table()
{
    if (!m_fetched) fetch();
    return m_table;
}

const db::Rows& Report::rows()
{
    if (!m_fetched) fetch();
    if (!m_rows) m_rows = std::make_unique<db::Rows>(m_table.toRows());
    return *m_rows;
}

void Report::fetch()
{
    m_table = db::Table();
    m_rows.reset();
    // A report without SQL counts as fetched with an empty table and needs no connection.
    if (m_def->sql.isEmpty()) {
        m_fetched = true;
        return;
    }
    db::Connection* c = connection();
    if (!c)
        throw AppError(kDataError, QStringLiteral("Report"),
                       QStringLiteral("Failed to retrieve data from the database. Report %1 has no connection.").arg(name()));
    // Parameter references become bound values; :SessionKey is bound when the data names it.
    QString sql;
    db::Params params;
    // {?Name+1} is a date field's next day, so a template takes whole end days with a seekable
    // "TransDate < {?End+1}".
    static const QRegularExpression ref(QStringLiteral("\\{\\?([^}]+?)(\\+1)?\\}"));
    int last = 0, n = 0;
    auto it = ref.globalMatch(m_def->sql);
    while (it.hasNext()) {
        const auto m = it.next();
        sql += m_def->sql.mid(last, m.capturedStart() - last);
        last = int(m.capturedEnd());
        // Holders are numbered by occurrence, not by parameter, so {?Start}, {?End} and {?End+1}
        // become :rp0, :rp1 and :rp2, and the last two can carry different values.
        const QString holder = QStringLiteral("rp%1").arg(n++);
        sql += QLatin1Char(':') + holder;
        const int pi = m_def->parameterIndex(m.captured(1));
        const ParameterField& p = m_parameters[size_t(pi)];
        QVariant v = p.value();
        // A missing value is bound as a null that still has a type; dates go as a null text.
        if (!v.isValid() || v.isNull()) {
            switch (p.type()) {
            case ValueType::Number: case ValueType::Currency: v = QVariant(QMetaType::fromType<double>()); break;
            case ValueType::Boolean: v = QVariant(QMetaType::fromType<int>()); break;
            default: v = QVariant(QMetaType::fromType<QString>()); break;
            }
        } else if (p.type() == ValueType::Currency) {
            v = QVariant::fromValue(Currency::fromDouble(v.toDouble()));
        }
        // An End of 31 January is bound as 1 February. A null stays null, and a value that doesn't
        // read as a date becomes one.
        if (m.hasCaptured(2) && v.isValid() && !v.isNull()) {
            const QDateTime next = v.toDateTime();
            v = next.isValid() ? QVariant(next.date().addDays(1)) : QVariant(QMetaType::fromType<QString>());
        }
        params.insert(holder, v);
    }
    sql += m_def->sql.mid(last);
    static const QRegularExpression session(QStringLiteral(":SessionKey\\b"));
    if (session.match(sql).hasMatch()) params.insert(QStringLiteral("SessionKey"), sessionKey());
    try {
        m_table = c->table(sql, params);
    } catch (const AppError& e) {
        // The error is thrown again with the report's name, which tells a failing subreport from
        // its parent. m_fetched is still false here, so the next request runs the query again.
        throw AppError(kDataError, QStringLiteral("Report"),
                       QStringLiteral("Failed to retrieve data from the database. Report %1: %2").arg(name(), e.description().trimmed()));
    }
    m_fetched = true;
}

const Document& Report::document(PageSink* sink)
{
    // The sink plays a part only when the layout runs: with a document already kept, it is given
    // nothing.
    if (!m_document) {
        Layout layout(*this);
        layout.build();
        m_document = std::make_unique<Document>(layout.paginate(sink));
    }
    return *m_document;
}

void Report::exportPdf(const QString& path) { writePdf(*this, path); }
void Report::exportExcel(const QString& path) { writeExcel(*this, path); }
void Report::exportRichText(const QString& path) { writeRichText(*this, path); }
void Report::exportText(const QString& path) { writeText(*this, path); }

bool Report::print(bool withDialog)
{
    return printerSystem().print(*this, m_printer, withDialog);
}

} // namespace report
