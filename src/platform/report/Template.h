#pragma once
// A report template: what a template file says, parsed. The format is described in
// reports/README.md.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace report {

// Value types of parameter fields (the codes the openings test).
enum class ValueType { Number = 7, Currency = 8, Boolean = 9, Date = 10, Text = 12 };
QString typeName(ValueType t);

enum class Align { Default, Left, Center, Right };

// A text with references in braces: {?Parameter}, {Field}, {HospitalName}, {Page}, {sum(Field)},
// each with an optional format after a colon ({?AsOf:MM/dd/yyyy}).
struct TextPart {
    enum Kind { Literal, Parameter, Field, Builtin, Aggregate };
    Kind kind = Literal;
    QString text;       // the literal, or the name referred to
    QString function;   // aggregates: sum, count, avg, min, max
    QString format;
};
using TextTemplate = QVector<TextPart>;

struct TextStyle {
    double size = 0;   // points; 0 = the report's font size plus grow
    double grow = 0;
    bool bold = false;
    bool italic = false;
    double barcode = 0;   // millimetres: the texts are printed as Code 128 bars of that height
                          // with the text under them; 0: as text
};

// One printed line of text: up to three texts, on the left, in the centre and on the right.
struct TextLine {
    TextTemplate left, center, right;
    TextStyle style;
    QString when;   // a data field: the line is printed only where the field holds a value (not empty, not 0)
};

struct AggregateDef {
    QString function;   // sum, count, avg, min, max
    QString field;      // a column's field: the value is printed under that column
};

// A line of a group footer or of the report totals: a label and values under their columns.
struct SummaryLine {
    TextLine label;
    QVector<AggregateDef> aggregates;
};

struct ParameterDef {
    QString name;            // as the template names it, for example "@LocationID"
    ValueType type = ValueType::Text;
    QVariant defaultValue;   // typed; invalid when the template gives none
};

struct ColumnDef {
    QString field;
    QString heading;
    double width = 25;   // millimetres
    Align align = Align::Default;
    QString format;
};

struct GroupDef {
    QString field;
    QVector<TextLine> header;
    QVector<SummaryLine> footer;
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(12, 12, 12, 12);   // millimetres: left, top, right, bottom
};

struct ReportDef {
    QString name;    // a sub-report's name; the file's base name for a main report
    QString title;
    enum class Position { Before, After } position = Position::After;   // sub-reports
    bool hideEmpty = false;   // sub-reports: left out entirely when the data gives no rows
    PageSetup page;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QVector<ParameterDef> parameters;
    QString sql;     // empty: the report has no data
    int sqlLine = 0; // the line of the template where the data starts, for messages
    QVector<TextLine> reportHeader, pageHeader, pageFooter, reportFooter;
    QVector<ColumnDef> columns;
    QVector<GroupDef> groups;
    QVector<SummaryLine> totals;
    QVector<std::shared_ptr<ReportDef>> subreports;

    int parameterIndex(const QString& name) const;
    int columnIndex(const QString& field) const;
};

// Parses a template. Throws AppError naming the file and the line on a fault.
// SQL the program gives every template's data: {=Name} in a data block stands for it. Constants
// of the program's code only (code lists of the stock service), never a value from outside.
void setSqlFragment(const QString& name, const QString& sql);
std::optional<QString> sqlFragment(const QString& name);

std::shared_ptr<ReportDef> parseTemplate(const QString& text, const QString& fileName);
// Reads and parses a template file. Throws AppError ("File not found: ...") when it is missing.
std::shared_ptr<ReportDef> loadTemplate(const QString& path);
// Parses a text with references (exposed for tests).
TextTemplate parseText(const QString& text);

} // namespace report
