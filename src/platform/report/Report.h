#pragma once
// An opened report: a template with the values of its parameter fields, its two document texts,
// its sub-reports and the connection it reads through. It runs its data and lays out its pages
// on first use, and prints and exports them.
#include "db/Connection.h"
#include "db/Table.h"
#include "report/Document.h"
#include "report/Template.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

class Report;

// A parameter field of a report.
class ParameterField {
public:
    ParameterField(Report* owner, const ParameterDef& def) : m_owner(owner), m_def(def) {}
    // The name as the template writes it ("@SupplierCode").
    const QString& templateName() const { return m_def.name; }
    // The name as the engine reports it: "{?@SupplierCode}".
    QString name() const { return QStringLiteral("{?") + m_def.name + QLatin1Char('}'); }
    report::ValueType type() const { return m_def.type; }
    int typeCode() const { return int(m_def.type); }
    const QVariant& defaultValue() const { return m_def.defaultValue; }
    // The value the report uses: the one set, else the template's default.
    QVariant value() const { return m_hasValue ? m_value : m_def.defaultValue; }
    bool hasValue() const { return m_hasValue; }
    // Sets the value, converted to the field's type; a value that cannot take the type raises
    // "Type mismatch". A missing value (invalid QVariant) gives the type's empty value.
    void setValue(const QVariant& v);
    // Back to the template's default.
    void clearValue();

private:
    Report* m_owner;
    ParameterDef m_def;
    QVariant m_value;
    bool m_hasValue = false;
};

class Report {
public:
    // Opens a template file. Throws AppError: "File not found: <path>" or a template fault.
    static std::shared_ptr<Report> open(const QString& path);
    // A report from a parsed template (tests, sub-reports).
    explicit Report(std::shared_ptr<const ReportDef> def, QString path = QString(), Report* parent = nullptr);
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& path() const { return m_path; }
    // The file's base name (a sub-report's own name).
    QString name() const { return m_def->name; }
    const ReportDef& definition() const { return *m_def; }
    Report* parent() const { return m_parent; }

    // Where the data comes from; a sub-report reads through its report's connection.
    void setConnection(db::Connection* c);
    // Points the report at another connection keeping the rows already read (a report whose data a
    // worker thread read on a connection of its own, handed back to the program's connection).
    void moveToConnection(db::Connection* c) { m_connection = c; }
    db::Connection* connection() const;

    // The two report-level document texts: 1 the hospital name, 2 the hospital address.
    QString documentText(int index) const;
    void setDocumentText(int index, const QString& text);

    int parameterCount() const { return int(m_parameters.size()); }
    ParameterField& parameter(int index);
    // By the template's name ("@LocationID") or the engine's ("{?@LocationID}"); exact case.
    ParameterField* findParameter(const QString& name);

    QStringList subreportNames() const;
    // The sub-report of that name, exact case; null when there is none.
    Report* subreport(const QString& name);

    // Runs the data and lays out the pages; kept until a value changes. Throws on a data fault.
    // When the pages are laid out now, a sink is handed each page as it is finished.
    const Document& document(PageSink* sink = nullptr);
    bool hasDocument() const { return m_document != nullptr; }
    // Forgets the laid-out pages (the data is read again on next use).
    void invalidate();
    int pageCount() { return int(document().pages.size()); }

    // Exports. Throw AppError when the file cannot be written.
    void exportPdf(const QString& path);
    void exportExcel(const QString& path);
    void exportRichText(const QString& path);
    void exportText(const QString& path);

    // The printer the report prints on; empty for the workstation's default printer.
    QString selectedPrinter() const { return m_printer; }
    void selectPrinter(const QString& deviceName) { m_printer = deviceName; }
    // Prints every page, with the print dialog when asked. False when the dialog was cancelled.
    bool print(bool withDialog);

    // The rows of the last run, kept by column (the layout, the exports).
    const db::Table& table();
    int rowCount() { return table().rowCount(); }
    // The same as rows (made on first call: callers that read rows by name).
    const db::Rows& rows();

private:
    friend class ParameterField;
    friend class Layout;
    void fetch();
    QVariant parameterValue(const QString& name) const;

    std::shared_ptr<const ReportDef> m_def;
    QString m_path;
    Report* m_parent = nullptr;
    db::Connection* m_connection = nullptr;
    QString m_docText[2];
    std::vector<ParameterField> m_parameters;
    std::vector<std::unique_ptr<Report>> m_subreports;
    QString m_printer;
    bool m_fetched = false;
    db::Table m_table;
    std::unique_ptr<db::Rows> m_rows;
    std::unique_ptr<Document> m_document;
};

// The session key of this run of the program: every report binds it as :SessionKey, and the
// work-table fills write it into their rows. Made once per process unless set.
QString sessionKey();
// A session key: the session's start "yyyyMMddHHmmss", "-" and 24 random hexadecimal digits (39
// characters), so that the rows of a session that never cleared them can be told by their age.
QString newSessionKey(const QDateTime& start);
// Replaces it (tests simulate a second workstation with it).
void setSessionKey(const QString& key);

} // namespace report
