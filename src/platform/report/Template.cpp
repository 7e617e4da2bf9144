/*
 * Turns the text of a report template into a ReportDef. loadTemplate reads the file and
 * parseTemplate runs a Parser over it, which walks the lines by one shared position, splits each
 * statement into tokens and fills the definition. References between the parts are checked only
 * after the whole text is read. SQL fragments come from a process-wide table while parsing, so
 * setSqlFragment must have been called for a name before a template that uses it is parsed. Faults
 * in the template are thrown as AppError with the file name and, where it is known, the line.
 */
#include "report/Template.h"

#include "AppError.h"
#include "report/Errors.h"
#include "report/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringConverter>
#include <QTextStream>

namespace report {

// Gives the word used in fault messages, the same one the template's type option takes.
QString typeName(ValueType t)
{
    switch (t) {
    case ValueType::Number: return QStringLiteral("number");
    case ValueType::Currency: return QStringLiteral("currency");
    case ValueType::Boolean: return QStringLiteral("boolean");
    case ValueType::Date: return QStringLiteral("date");
    case ValueType::Text: return QStringLiteral("text");
    }
    return QString();
}

int ReportDef::parameterIndex(const QString& n) const
{
    // Parameter names are compared in exact case, so "@Id" and "@ID" are two parameters. -1 means
    // there is none.
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return i;
    return -1;
}

int ReportDef::columnIndex(const QString& field) const
{
    // Unlike parameters, column fields match in any case. When a field is shown twice, the first
    // column is returned.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

namespace {

// Height of the bars of a "barcode" text line without a height of its own, in millimetres.
constexpr double kDefaultBarHeight = 10;

// These names are matched in exact case by parseText: {Page} is the page number, {page} a field of
// the data.
const QStringList& builtins()
{
    static const QStringList b{QStringLiteral("HospitalName"), QStringLiteral("HospitalAddress"), QStringLiteral("Page"),
                               QStringLiteral("Pages"), QStringLiteral("PrintDate"), QStringLiteral("PrintTime"),
                               QStringLiteral("ReportTitle")};
    return b;
}

// Serves both spellings of a total: {sum(Amount)} inside a text, and the option sum=Amount on a
// group footer or totals line.
const QStringList& aggregateFunctions()
{
    static const QStringList f{QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("avg"), QStringLiteral("min"),
                               QStringLiteral("max")};
    return f;
}

// A piece of a statement: width=20 has the key "width" and the value "20"; a bare word or a quoted
// text has no key. The quoted mark tells the text "bold" from the word bold.
struct Token {
    QString key;     // empty for a positional token
    QString value;
    bool quoted = false;
};

// Reads one template. A statement handler leaves m_pos on the last line it used and parseBody
// steps on from there. The data and subreport blocks are the exception: they have already moved
// past their end line, so parseBody continues without stepping. A new kind of block must follow
// one of the two ways, or a line is skipped or read twice.
class Parser {
public:
    Parser(const QString& text, const QString& fileName) : m_file(fileName)
    {
        // Splitting at the line feed and dropping a trailing carriage return accepts both kinds of
        // line ending.
        m_lines = text.split(QLatin1Char('\n'));
        for (QString& l : m_lines)
            if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    }

    std::shared_ptr<ReportDef> parse()
    {
        auto def = std::make_shared<ReportDef>();
        // Only the last suffix is removed: "a.b.rpt" gives "a.b".
        def->name = QFileInfo(m_file).completeBaseName();
        parseBody(*def, false);
        // Copied after the whole body is read, so a page or font statement below the sub-report
        // counts too.
        for (const auto& sub : def->subreports) {   // a sub-report prints with its report's page and font
            sub->page = def->page;
            sub->fontFamily = def->fontFamily;
            sub->fontSize = def->fontSize;
        }
        // Checked last, so a text may use a parameter that is declared further down.
        checkReferences(*def, *def);
        return def;
    }

private:
    [[noreturn]] void fail(const QString& what, int line = -1) const
    {
        // Lines are counted from 1 in messages and from 0 in m_pos. A caller that has moved on
        // passes the line itself; 0 means the line is not known, and checkReferences takes it out
        // of the message.
        throw AppError(kTemplateError, QStringLiteral("Report"),
                       QStringLiteral("Report template %1, line %2: %3").arg(QFileInfo(m_file).fileName()).arg(line < 0 ? m_pos + 1 : line).arg(what));
    }

    // {=Name}: the program's SQL of that name, pasted as it is.
    QString expandFragments(const QString& sql, int line) const
    {
        // Letters, digits and underscores make a name; anything else in such braces stays in the
        // SQL as written.
        static const QRegularExpression ref(QStringLiteral("\\{=([A-Za-z0-9_]+)\\}"));
        QString out;
        int last = 0;
        auto it = ref.globalMatch(sql);
        while (it.hasNext()) {
            const auto m = it.next();
            const auto fragment = sqlFragment(m.captured(1));
            if (!fragment) fail(QStringLiteral("the data names {=%1}, which the program does not give").arg(m.captured(1)), line);
            // Copies the SQL since the last reference and then the fragment. The search runs over
            // the original text, so a reference inside a fragment is not expanded.
            out += sql.mid(last, m.capturedStart() - last) + *fragment;
            last = int(m.capturedEnd());
        }
        return out + sql.mid(last);
    }

    // Splits a line at white space outside quotes. The line column Price heading="Unit price"
    // width=20 gives column, Price, heading with the value Unit price, and width with 20. Keys are
    // lowered; values keep their case.
    QVector<Token> tokenize(const QString& line) const
    {
        QVector<Token> out;
        int i = 0;
        const int n = int(line.size());
        // Reads a value at i, quoted or up to the next space, and leaves i just after it. Nothing
        // after an equals sign gives an empty value.
        auto readValue = [&](bool* quoted) {
            QString v;
            if (i < n && line[i] == QLatin1Char('"')) {
                *quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == QLatin1Char('"')) {
                        // A doubled quote inside a quoted text stands for one quote and does not
                        // close it: "a ""b""" reads as a "b".
                        if (i + 1 < n && line[i + 1] == QLatin1Char('"')) { v += QLatin1Char('"'); i += 2; continue; }
                        ++i;
                        closed = true;
                        break;
                    }
                    v += line[i++];
                }
                if (!closed) fail(QStringLiteral("a quoted text is not closed"));
            } else {
                *quoted = false;
                while (i < n && !line[i].isSpace()) v += line[i++];
            }
            return v;
        };
        while (i < n) {
            while (i < n && line[i].isSpace()) ++i;
            if (i >= n) break;
            Token t;
            if (line[i] == QLatin1Char('"')) {
                t.value = readValue(&t.quoted);
            } else {
                // Looks ahead for an equals sign before the next space. Without one, i has not
                // moved, and the whole word is read as a value.
                int j = i;
                while (j < n && !line[j].isSpace() && line[j] != QLatin1Char('=')) ++j;
                if (j < n && line[j] == QLatin1Char('=')) {
                    t.key = line.mid(i, j - i).toLower();
                    i = j + 1;
                    t.value = readValue(&t.quoted);
                } else {
                    t.value = readValue(&t.quoted);
                }
            }
            out.append(t);
        }
        return out;
    }

    // The next statement line (comments and blank lines skipped); false at the end.
    bool next(QVector<Token>& tokens, QString& keyword)
    {
        // m_pos stays on the line that was returned, so faults in its handler name that line; the
        // caller has to step on.
        while (m_pos < m_lines.size()) {
            const QString t = m_lines[m_pos].trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) { ++m_pos; continue; }
            tokens = tokenize(m_lines[m_pos]);
            // The first token must be a bare word: a quoted text or a key=value there leaves the
            // keyword empty and is refused.
            keyword = tokens.isEmpty() || !tokens[0].key.isEmpty() || tokens[0].quoted ? QString() : tokens[0].value.toLower();
            if (keyword.isEmpty()) fail(QStringLiteral("a statement must start with a keyword"));
            // The keyword is taken off, so the handlers see only the options, flags and texts.
            tokens.removeFirst();
            return true;
        }
        return false;
    }

    static QString option(const QVector<Token>& tokens, const char* key, const QString& def = QString())
    {
        // When an option is written twice, the first one counts. Keys must be given in lower case
        // here, as tokenize lowers them.
        for (const Token& t : tokens)
            if (t.key == QLatin1String(key)) return t.value;
        return def;
    }
    static bool hasOption(const QVector<Token>& tokens, const char* key)
    {
        // Tells an option given with an empty value from one that is absent, which option alone
        // cannot do.
        for (const Token& t : tokens)
            if (t.key == QLatin1String(key)) return true;
        return false;
    }
    static bool flag(const QVector<Token>& tokens, const char* word)
    {
        // Only an unquoted word counts as a flag, so a text may consist of the word "bold".
        for (const Token& t : tokens)
            if (t.key.isEmpty() && !t.quoted && t.value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    QVector<Token> positionals(const QVector<Token>& tokens) const
    {
        // Flag words have no key either and are still in this list; callers that allow flags
        // filter them out.
        QVector<Token> out;
        for (const Token& t : tokens)
            if (t.key.isEmpty()) out << t;
        return out;
    }
    // Refuses what a statement does not know, so a misspelt option is reported and not ignored.
    // Unquoted flags are free; other keyless tokens count against maxPositional. In text "bold"
    // bold the quoted one is the text and the other a flag.
    void allowOnly(const QVector<Token>& tokens, const QStringList& keys, const QStringList& flags, int maxPositional,
                   const QString& statement) const
    {
        int positional = 0;
        for (const Token& t : tokens) {
            if (!t.key.isEmpty()) {
                if (!keys.contains(t.key)) fail(QStringLiteral("\"%1\" does not take the option %2").arg(statement, t.key));
            } else if (!t.quoted && flags.contains(t.value.toLower())) {
                continue;
            } else if (++positional > maxPositional) {
                fail(QStringLiteral("\"%1\" does not take \"%2\"").arg(statement, t.value));
            }
        }
    }

    double number(const QString& text, const char* what) const
    {
        bool ok = false;
        // Reads with a decimal point whatever the locale: 2.5 is taken and 2,5 refused. Empty and
        // negative values are refused too; zero passes, so a caller that needs more than zero
        // tests it itself.
        const double d = text.toDouble(&ok);
        if (!ok || d < 0) fail(QStringLiteral("%1 must be a number, not \"%2\"").arg(QLatin1String(what), text));
        return d;
    }

    Align alignment(const QString& text) const
    {
        const QString a = text.toLower();
        // A missing option arrives here as an empty text and leaves the choice open.
        if (a.isEmpty()) return Align::Default;
        if (a == QLatin1String("left")) return Align::Left;
        if (a == QLatin1String("center") || a == QLatin1String("centre")) return Align::Center;
        if (a == QLatin1String("right")) return Align::Right;
        fail(QStringLiteral("align must be left, center or right, not \"%1\"").arg(text));
    }

    TextTemplate text(const QString& t) const
    {
        try {
            // parseText knows no line numbers, so its fault is thrown again with the file and the
            // current line.
            return parseText(t);
        } catch (const AppError& e) {
            fail(e.description());
        }
    }

    // Builds a line from a statement such as text "Total" right="{Page}" bold. Keys beyond the
    // usual ones are given in extraKeys, which lets summary lines take their totals as well.
    TextLine textLine(const QVector<Token>& tokens, const QString& statement, const QStringList& extraKeys = {})
    {
        QStringList keys{QStringLiteral("align"), QStringLiteral("size"), QStringLiteral("left"), QStringLiteral("center"),
                         QStringLiteral("right"), QStringLiteral("barcode"), QStringLiteral("when")};
        keys << extraKeys;
        const QStringList flags{QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("barcode")};
        allowOnly(tokens, keys, flags, 1, statement);
        TextLine line;
        const QVector<Token> pos = positionals(tokens);
        QVector<Token> texts;
        // Keeps the line's own text and drops the unquoted flag words.
        for (const Token& t : pos)
            if (t.quoted || !flags.contains(t.value.toLower())) texts << t;
        if (!texts.isEmpty()) {
            const Align a = alignment(option(tokens, "align"));
            TextTemplate t = text(texts[0].value);
            // The single text goes to the side that align names, and to the left without one.
            if (a == Align::Center) line.center = t;
            else if (a == Align::Right) line.right = t;
            else line.left = t;
        }
        // The named sides are set after the single text and replace it on the same side: text "A"
        // right="B" gives A on the left and B on the right.
        if (hasOption(tokens, "left")) line.left = text(option(tokens, "left"));
        if (hasOption(tokens, "center")) line.center = text(option(tokens, "center"));
        if (hasOption(tokens, "right")) line.right = text(option(tokens, "right"));
        if (hasOption(tokens, "size")) line.style.size = number(option(tokens, "size"), "size");
        line.style.bold = flag(tokens, "bold");
        line.style.italic = flag(tokens, "italic");
        // The bare word takes the standard height; barcode=15 on the next line sets its own and
        // wins when both are given.
        if (flag(tokens, "barcode")) line.style.barcode = kDefaultBarHeight;
        if (hasOption(tokens, "barcode")) line.style.barcode = number(option(tokens, "barcode"), "barcode");
        if (hasOption(tokens, "when")) {
            // Only an empty name is refused here; whether the data has such a field is not tested.
            line.when = option(tokens, "when").trimmed();
            if (line.when.isEmpty()) fail(QStringLiteral("\"when\" needs the field it tests"));
        }
        return line;
    }

    SummaryLine summaryLine(const QVector<Token>& tokens, const QString& statement)
    {
        SummaryLine s;
        s.label = textLine(tokens, statement, aggregateFunctions());
        for (const Token& t : tokens) {
            if (!aggregateFunctions().contains(t.key)) continue;
            // One option may list several columns: sum=Qty,Amount adds a sum of Qty and a sum of
            // Amount, in that order. Empty entries between commas are skipped.
            for (const QString& f : t.value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                s.aggregates.append({t.key, f.trimmed()});
        }
        return s;
    }

    QVariant typedDefault(const QString& text, ValueType type) const
    {
        // An empty default for anything but text counts as no default, which is an invalid
        // QVariant.
        if (text.isEmpty() && type != ValueType::Text) return QVariant();
        try {
            switch (type) {
            case ValueType::Number:
            case ValueType::Currency:
                return toDouble(text);
            case ValueType::Boolean:
                return toBoolean(text);
            case ValueType::Date: {
                const auto dt = asDateTime(text, true);
                // Thrown inside the try, so it leaves as a template fault that names the line and
                // the expected type.
                if (!dt) throwTypeMismatch();
                // Only the day is kept; a time in the default is dropped.
                return dt->date();
            }
            case ValueType::Text:
                // A default written with nothing after the equals sign is a null string here and
                // is turned into an empty one.
                return text.isNull() ? QStringLiteral("") : text;
            }
        } catch (const AppError&) {
            fail(QStringLiteral("the default \"%1\" is not a %2").arg(text, typeName(type)));
        }
        return QVariant();
    }

    // Lines up to "end <what>", as they are.
    QString rawBlock(const QString& what)
    {
        QStringList out;
        // The caller has already stepped past the opening line, so this index, counted from 0,
        // equals the opening line's number counted from 1, which the fault names.
        const int start = m_pos;
        while (m_pos < m_lines.size()) {
            const QString t = m_lines[m_pos].trimmed();
            // Any case and extra spaces are accepted in the end line. Until then lines are taken
            // as they are, so one starting with # belongs to the block and is no comment.
            if (t.compare(QStringLiteral("end ") + what, Qt::CaseInsensitive) == 0 ||
                t.simplified().compare(QStringLiteral("end ") + what, Qt::CaseInsensitive) == 0) {
                // Steps past the end line, so the caller must not step again.
                ++m_pos;
                return out.join(QLatin1Char('\n'));
            }
            out << m_lines[m_pos];
            ++m_pos;
        }
        fail(QStringLiteral("\"%1\" has no \"end %1\"").arg(what), start);
    }

    bool isEnd(const QString& keyword, const QVector<Token>& tokens, const QString& what) const
    {
        // False means an ordinary statement. An end that names another block is a fault, so blocks
        // cannot close each other.
        if (keyword != QLatin1String("end")) return false;
        if (tokens.size() != 1 || tokens[0].value.toLower() != what)
            fail(QStringLiteral("expected \"end %1\"").arg(what));
        return true;
    }

    // Reads the lines of a header or footer up to its end line. It returns with m_pos on that end
    // line, and parseBody steps over it.
    void parseSection(QVector<TextLine>& lines, const QString& what)
    {
        QVector<Token> tokens;
        QString kw;
        const int start = m_pos;
        while (true) {
            // Stepping at the top of the loop leaves the opening line first and each handled line
            // after that.
            ++m_pos;
            if (!next(tokens, kw)) fail(QStringLiteral("\"%1\" has no \"end %1\"").arg(what), start + 1);
            if (isEnd(kw, tokens, what)) return;
            // The page's own lines are the same on every page: none is left out.
            if (hasOption(tokens, "when") && what.startsWith(QLatin1String("page")))
                fail(QStringLiteral("\"when\" cannot stand in %1").arg(what));
            if (kw == QLatin1String("text")) {
                lines << textLine(tokens, kw);
            } else if (kw == QLatin1String("title") || kw == QLatin1String("subtitle")) {
                TextLine l = textLine(tokens, kw);
                // textLine puts a text without align on the left; titles are centred unless the
                // template says otherwise.
                if (!l.left.isEmpty() && !hasOption(tokens, "align")) std::swap(l.left, l.center);
                if (kw == QLatin1String("title")) {
                    l.style.bold = true;
                    // A size of 0 means none was given: such a title grows by 3, while title "X"
                    // size=14 keeps its 14.
                    if (l.style.size == 0) l.style.grow = 3;
                }
                lines << l;
            } else if (kw == QLatin1String("blank")) {
                allowOnly(tokens, {}, {}, 0, kw);
                lines << TextLine();
            } else {
                fail(QStringLiteral("\"%1\" cannot stand in %2").arg(kw, what));
            }
        }
    }

    void parseGroup(ReportDef& def, const QVector<Token>& tokens)
    {
        allowOnly(tokens, {}, {}, 1, QStringLiteral("group"));
        const QVector<Token> pos = positionals(tokens);
        if (pos.isEmpty()) fail(QStringLiteral("\"group\" needs the field it groups by"));
        GroupDef g;
        g.field = pos[0].value;
        QVector<Token> t;
        QString kw;
        // Still on the group line here, so the fault adds 1 to name it.
        const int start = m_pos;
        while (true) {
            ++m_pos;
            if (!next(t, kw)) fail(QStringLiteral("\"group\" has no \"end group\""), start + 1);
            if (isEnd(kw, t, QStringLiteral("group"))) break;
            // A header is a plain text line and refuses sum= and the like; a footer is a summary
            // line and takes them.
            if (kw == QLatin1String("header")) g.header << textLine(t, kw);
            else if (kw == QLatin1String("footer")) g.footer << summaryLine(t, kw);
            else fail(QStringLiteral("\"%1\" cannot stand in a group").arg(kw));
        }
        // Groups keep the order in which the template declares them.
        def.groups << g;
    }

    // Reads the statements of a report, or of a sub-report up to its end line. With sub set, page,
    // font, pageheader, pagefooter and a further subreport fall through to the last branch and are
    // refused, so sub-reports do not nest.
    void parseBody(ReportDef& def, bool sub)
    {
        QVector<Token> tokens;
        QString kw;
        while (next(tokens, kw)) {
            if (kw == QLatin1String("end")) {
                // The sub-report's end line is stepped over here, which is why the branch that
                // called this continues without stepping.
                if (sub && tokens.size() == 1 && tokens[0].value.toLower() == QLatin1String("subreport")) { ++m_pos; return; }
                fail(QStringLiteral("\"end\" without a block"));
            }
            if (kw == QLatin1String("report")) {
                allowOnly(tokens, {QStringLiteral("title")}, {}, 0, kw);
                def.title = option(tokens, "title");
            } else if (kw == QLatin1String("page") && !sub) {
                allowOnly(tokens, {QStringLiteral("size"), QStringLiteral("orientation"), QStringLiteral("margins")}, {}, 0, kw);
                parsePage(def.page, tokens);
            } else if (kw == QLatin1String("font") && !sub) {
                allowOnly(tokens, {QStringLiteral("family"), QStringLiteral("size")}, {}, 0, kw);
                if (hasOption(tokens, "family")) def.fontFamily = option(tokens, "family");
                if (hasOption(tokens, "size")) def.fontSize = number(option(tokens, "size"), "size");
                // Tested on the result, so it holds for a size just given as well as for the one
                // already in the definition.
                if (def.fontSize < 4 || def.fontSize > 72) fail(QStringLiteral("the font size must lie between 4 and 72"));
            } else if (kw == QLatin1String("parameter")) {
                allowOnly(tokens, {QStringLiteral("type"), QStringLiteral("default")}, {}, 1, kw);
                const QVector<Token> pos = positionals(tokens);
                if (pos.isEmpty() || pos[0].value.isEmpty()) fail(QStringLiteral("\"parameter\" needs a name"));
                ParameterDef p;
                p.name = pos[0].value;
                if (def.parameterIndex(p.name) >= 0) fail(QStringLiteral("the parameter \"%1\" is declared twice").arg(p.name));
                // A parameter without a type is a text.
                const QString type = option(tokens, "type", QStringLiteral("text")).toLower();
                if (type == QLatin1String("number")) p.type = ValueType::Number;
                else if (type == QLatin1String("currency")) p.type = ValueType::Currency;
                else if (type == QLatin1String("boolean")) p.type = ValueType::Boolean;
                else if (type == QLatin1String("date")) p.type = ValueType::Date;
                else if (type == QLatin1String("text")) p.type = ValueType::Text;
                else fail(QStringLiteral("the type must be number, currency, boolean, date or text, not \"%1\"").arg(type));
                // Without the option the default stays an invalid QVariant, the mark of a missing
                // value.
                if (hasOption(tokens, "default")) p.defaultValue = typedDefault(option(tokens, "default"), p.type);
                def.parameters << p;
            } else if (kw == QLatin1String("data")) {
                allowOnly(tokens, {}, {}, 0, kw);
                if (!def.sql.isEmpty()) fail(QStringLiteral("the report has a second \"data\" block"));
                def.sqlLine = m_pos + 2;
                ++m_pos;
                // Fragments are pasted in after the block is trimmed, so the stored SQL is
                // complete and keeps only its {?Name} references.
                def.sql = expandFragments(rawBlock(QStringLiteral("data")).trimmed(), def.sqlLine);
                if (def.sql.isEmpty()) fail(QStringLiteral("the \"data\" block is empty"), def.sqlLine - 1);
                // rawBlock has already moved past the end line; the step at the bottom of the loop
                // would skip a statement.
                continue;
            } else if (kw == QLatin1String("reportheader")) {
                allowOnly(tokens, {}, {}, 0, kw);
                parseSection(def.reportHeader, kw);
            } else if (kw == QLatin1String("reportfooter")) {
                allowOnly(tokens, {}, {}, 0, kw);
                parseSection(def.reportFooter, kw);
            } else if (kw == QLatin1String("pageheader") && !sub) {
                allowOnly(tokens, {}, {}, 0, kw);
                parseSection(def.pageHeader, kw);
            } else if (kw == QLatin1String("pagefooter") && !sub) {
                allowOnly(tokens, {}, {}, 0, kw);
                parseSection(def.pageFooter, kw);
            } else if (kw == QLatin1String("column")) {
                allowOnly(tokens, {QStringLiteral("heading"), QStringLiteral("width"), QStringLiteral("align"), QStringLiteral("format")}, {}, 1, kw);
                const QVector<Token> pos = positionals(tokens);
                if (pos.isEmpty() || pos[0].value.isEmpty()) fail(QStringLiteral("\"column\" needs the field it shows"));
                ColumnDef c;
                c.field = pos[0].value;
                c.heading = option(tokens, "heading");
                if (hasOption(tokens, "width")) c.width = number(option(tokens, "width"), "width");
                // number lets 0 through, so a width of zero is stopped here.
                if (c.width <= 0) fail(QStringLiteral("a column needs a width above 0"));
                c.align = alignment(option(tokens, "align"));
                c.format = option(tokens, "format");
                def.columns << c;
            } else if (kw == QLatin1String("group")) {
                parseGroup(def, tokens);
            } else if (kw == QLatin1String("totals")) {
                def.totals << summaryLine(tokens, kw);
            } else if (kw == QLatin1String("subreport") && !sub) {
                allowOnly(tokens, {QStringLiteral("position")}, {QStringLiteral("hide-empty")}, 1, kw);
                QVector<Token> pos = positionals(tokens);
                // The flag is taken out so that it is not read as the name; a quoted "hide-empty"
                // remains a possible name.
                pos.removeIf([](const Token& t) { return !t.quoted && t.value.compare(QLatin1String("hide-empty"), Qt::CaseInsensitive) == 0; });
                if (pos.isEmpty() || pos[0].value.isEmpty()) fail(QStringLiteral("\"subreport\" needs a name"));
                auto s = std::make_shared<ReportDef>();
                s->name = pos[0].value;
                s->hideEmpty = flag(tokens, "hide-empty");
                // Compared in exact case, as Report looks its sub-reports up.
                for (const auto& other : def.subreports)
                    if (other->name == s->name) fail(QStringLiteral("the sub-report \"%1\" is declared twice").arg(s->name));
                const QString position = option(tokens, "position", QStringLiteral("after")).toLower();
                // "after" needs no assignment: the position is changed only for "before".
                if (position == QLatin1String("before")) s->position = ReportDef::Position::Before;
                else if (position != QLatin1String("after")) fail(QStringLiteral("position must be before or after"));
                // Kept before the block is read, since m_pos is past it when the check below
                // reports a fault.
                const int line = m_pos + 1;
                ++m_pos;
                parseBody(*s, true);
                // Hiding depends on whether the data has rows, so a sub-report without data cannot
                // ask for it.
                if (s->hideEmpty && s->sql.isEmpty()) fail(QStringLiteral("\"hide-empty\" needs a \"data\" block in the sub-report"), line);
                def.subreports << s;
                continue;
            } else {
                fail(sub ? QStringLiteral("\"%1\" cannot stand in a sub-report").arg(kw) : QStringLiteral("unknown statement \"%1\"").arg(kw));
            }
            // Steps over a one-line statement, or over the end line on which a section or group
            // stopped.
            ++m_pos;
        }
        // The main report may end with the file; a sub-report has to be closed before it.
        if (sub) fail(QStringLiteral("\"subreport\" has no \"end subreport\""));
    }

    void parsePage(PageSetup& page, const QVector<Token>& tokens)
    {
        const QString size = option(tokens, "size");
        if (!size.isEmpty()) {
            // Takes sizes such as 210x297 or 99.5x210 with a small x. Groups 2 and 4 are the
            // fractions inside the numbers, so width and height are groups 1 and 3.
            static const QRegularExpression custom(QStringLiteral("^(\\d+(\\.\\d+)?)x(\\d+(\\.\\d+)?)$"));
            const auto m = custom.match(size);
            const QString s = size.toLower();
            if (m.hasMatch()) page.size = QPageSize(QSizeF(m.captured(1).toDouble(), m.captured(3).toDouble()), QPageSize::Millimeter);
            else if (s == QLatin1String("a4")) page.size = QPageSize(QPageSize::A4);
            else if (s == QLatin1String("a3")) page.size = QPageSize(QPageSize::A3);
            else if (s == QLatin1String("a5")) page.size = QPageSize(QPageSize::A5);
            else if (s == QLatin1String("letter")) page.size = QPageSize(QPageSize::Letter);
            else if (s == QLatin1String("legal")) page.size = QPageSize(QPageSize::Legal);
            else if (s == QLatin1String("folio")) page.size = QPageSize(QSizeF(215.9, 330.2), QPageSize::Millimeter, QStringLiteral("Folio"));
            else fail(QStringLiteral("the page size must be A3, A4, A5, Letter, Legal, Folio or WIDTHxHEIGHT in millimetres, not \"%1\"").arg(size));
        }
        const QString o = option(tokens, "orientation").toLower();
        // A page statement without an orientation means portrait.
        if (o == QLatin1String("landscape")) page.orientation = QPageLayout::Landscape;
        else if (o == QLatin1String("portrait") || o.isEmpty()) page.orientation = QPageLayout::Portrait;
        else fail(QStringLiteral("the orientation must be portrait or landscape"));
        const QString m = option(tokens, "margins");
        if (!m.isEmpty()) {
            const QStringList parts = m.split(QLatin1Char(','));
            if (parts.size() == 1) {
                const double v = number(parts[0], "margins");
                page.margins = QMarginsF(v, v, v, v);
            } else if (parts.size() == 4) {   // top, right, bottom, left
                // QMarginsF wants left, top, right, bottom, while the template starts at the top
                // and goes clockwise: 10,20,30,40 gives left 40, top 10, right 20 and bottom 30.
                page.margins = QMarginsF(number(parts[3], "margins"), number(parts[0], "margins"), number(parts[1], "margins"),
                                         number(parts[2], "margins"));
            } else {
                fail(QStringLiteral("margins take one number or four (top,right,bottom,left)"));
            }
        }
    }

    void checkText(const ReportDef& def, const TextTemplate& t, bool aggregatesAllowed, bool pageAllowed)
    {
        for (const TextPart& p : t) {
            if (p.kind == TextPart::Parameter && def.parameterIndex(p.text) < 0)
                fail(QStringLiteral("the text refers to {?%1}, which is no parameter of \"%2\"").arg(p.text, def.name), 0);
            if (p.kind == TextPart::Aggregate && !aggregatesAllowed)
                fail(QStringLiteral("{%1(%2)} can only stand in group footers, totals and the report footer").arg(p.function, p.text), 0);
            if (p.kind == TextPart::Builtin && (p.text == QLatin1String("Page") || p.text == QLatin1String("Pages")) && !pageAllowed)
                fail(QStringLiteral("{%1} can only stand in the page header and page footer").arg(p.text), 0);
        }
    }
    void checkLine(const ReportDef& def, const TextLine& l, bool aggregates, bool page)
    {
        checkText(def, l.left, aggregates, page);
        checkText(def, l.center, aggregates, page);
        checkText(def, l.right, aggregates, page);
    }
    void checkSummary(const ReportDef& def, const SummaryLine& s)
    {
        checkLine(def, s.label, true, false);
        // A total given as an option must belong to a column of the report, while {sum(X)} inside
        // a text may name a field that is not shown.
        for (const AggregateDef& a : s.aggregates)
            if (def.columnIndex(a.field) < 0)
                fail(QStringLiteral("%1=%2 names no column of \"%3\"").arg(a.function, a.field, def.name), 0);
    }

    // Walks every text of a report with the switches for its place: page headers and footers allow
    // page numbers, while group footers, totals and the report footer allow aggregates. It then
    // checks the parameters named in the SQL.
    void checkReferences(const ReportDef& def, const ReportDef& main)
    {
        try {
            for (const TextLine& l : def.reportHeader) checkLine(def, l, false, false);
            for (const TextLine& l : def.pageHeader) checkLine(def, l, false, true);
            for (const TextLine& l : def.pageFooter) checkLine(def, l, false, true);
            for (const TextLine& l : def.reportFooter) checkLine(def, l, true, false);
            for (const GroupDef& g : def.groups) {
                for (const TextLine& l : g.header) checkLine(def, l, false, false);
                for (const SummaryLine& s : g.footer) checkSummary(def, s);
            }
            for (const SummaryLine& s : def.totals) checkSummary(def, s);
            // The name is matched as briefly as possible so that a closing +1 falls into the
            // second group: {?@To+1} gives "@To" and "+1".
            static const QRegularExpression ref(QStringLiteral("\\{\\?([^}]+?)(\\+1)?\\}"));
            auto it = ref.globalMatch(def.sql);
            while (it.hasNext()) {
                const auto m = it.next();
                const QString name = m.captured(1);
                const int index = def.parameterIndex(name);
                if (index < 0)
                    fail(QStringLiteral("the data refers to {?%1}, which is no parameter of \"%2\"").arg(name, def.name), def.sqlLine);
                if (m.hasCaptured(2) && def.parameters[index].type != ValueType::Date)
                    fail(QStringLiteral("the data refers to {?%1+1}, but only a date field has a next day").arg(name), def.sqlLine);
            }
        } catch (const AppError& e) {
            // Reference faults carry line 0: name the report instead of a line.
            if (e.description().contains(QLatin1String(", line 0: ")))
                throw AppError(e.number(), e.source(), QString(e.description()).replace(QLatin1String(", line 0: "), QLatin1String(": ")));
            // A fault that carries a real line, such as one in the SQL, passes on unchanged.
            throw;
        }
        // Each sub-report is checked against its own parameters and columns, so it has to declare
        // a parameter even when the main report has one of that name.
        for (const auto& s : def.subreports) checkReferences(*s, main);
    }

    QString m_file;
    QStringList m_lines;
    int m_pos = 0;
};

} // namespace

namespace {
QHash<QString, QString>& fragments()
{
    // Made on first use, so fragments can be set from anywhere without depending on the order in
    // which static objects are built.
    static QHash<QString, QString> all;
    return all;
}
} // namespace

void setSqlFragment(const QString& name, const QString& sql)
{
    // A second call for a name replaces the first, but templates already parsed keep the SQL they
    // were given.
    fragments().insert(name, sql);
}

std::optional<QString> sqlFragment(const QString& name)
{
    const auto it = fragments().constFind(name);
    // No value means the name is unknown, which makes the parser fail; a fragment that was set to
    // an empty text is still found.
    if (it == fragments().constEnd()) return std::nullopt;
    return *it;
}

// Cuts a text into literal parts and references. "Page {Page} of {Pages}" gives the literal "Page
// ", the page number, the literal " of " and the page count. An empty text gives no parts.
TextTemplate parseText(const QString& t)
{
    TextTemplate out;
    QString literal;
    // Collected characters become a part only when there are some, so two neighbouring references
    // have no empty literal between them.
    auto flush = [&] {
        if (!literal.isEmpty()) out.append({TextPart::Literal, literal, {}, {}});
        literal.clear();
    };
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // Doubled braces stand for one sign and must be tested before single ones: {{x}} reads as
        // the literal {x}.
        if (c == QLatin1Char('{') && i + 1 < t.size() && t[i + 1] == QLatin1Char('{')) { literal += c; ++i; continue; }
        if (c == QLatin1Char('}') && i + 1 < t.size() && t[i + 1] == QLatin1Char('}')) { literal += c; ++i; continue; }
        if (c == QLatin1Char('}')) throw AppError(kTemplateError, QStringLiteral("Report"), QStringLiteral("a \"}\" without \"{\" (write }} for the sign)"));
        if (c != QLatin1Char('{')) { literal += c; continue; }
        // The first closing brace ends the reference, so a format cannot contain one.
        const int close = int(t.indexOf(QLatin1Char('}'), i + 1));
        if (close < 0) throw AppError(kTemplateError, QStringLiteral("Report"), QStringLiteral("a \"{\" without \"}\" (write {{ for the sign)"));
        QString inner = t.mid(i + 1, close - i - 1);
        // Moves to the closing brace; the loop's own step then goes past it.
        i = close;
        // The literal before the reference has to be stored first to keep the order.
        flush();
        TextPart p;
        // The format follows the first colon; in an aggregate, the colon after the parenthesis.
        const int paren = int(inner.indexOf(QLatin1Char(')')));
        // In sum(Amount):0.00 the parenthesis is at 10 and the colon at 11, so the format is 0.00.
        // In PrintTime:HH:mm the first colon counts and the format is HH:mm.
        const int colon = int(inner.indexOf(QLatin1Char(':'), paren < 0 ? 0 : paren));
        if (colon >= 0) { p.format = inner.mid(colon + 1); inner = inner.left(colon); }
        inner = inner.trimmed();
        // Spaces around the parentheses and the field are allowed and left out of the captured
        // names.
        static const QRegularExpression agg(QStringLiteral("^(\\w+)\\s*\\(\\s*([^)]+?)\\s*\\)$"));
        const auto m = agg.match(inner);
        if (inner.startsWith(QLatin1Char('?'))) {
            p.kind = TextPart::Parameter;
            p.text = inner.mid(1);
        } else if (m.hasMatch()) {
            p.kind = TextPart::Aggregate;
            // Function names may be written in any case and are stored in lower case; the field
            // keeps its spelling.
            p.function = m.captured(1).toLower();
            p.text = m.captured(2);
            if (!aggregateFunctions().contains(p.function))
                throw AppError(kTemplateError, QStringLiteral("Report"), QStringLiteral("unknown function \"%1\"").arg(m.captured(1)));
        } else if (builtins().contains(inner)) {
            // Built-in names are tested before fields, so a field of the data with exactly such a
            // name cannot be reached from a text.
            p.kind = TextPart::Builtin;
            p.text = inner;
        } else {
            p.kind = TextPart::Field;
            p.text = inner;
        }
        // Catches {}, {?} and a lone format such as {:0.00}, which all leave no name.
        if (p.text.isEmpty()) throw AppError(kTemplateError, QStringLiteral("Report"), QStringLiteral("an empty reference {}"));
        out.append(p);
    }
    // Stores the literal after the last reference, or the whole text when there was none.
    flush();
    return out;
}

std::shared_ptr<ReportDef> parseTemplate(const QString& text, const QString& fileName)
{
    // The file name only gives the report its name and appears in messages; nothing is opened
    // here, so a text from elsewhere can be parsed too.
    Parser p(text, fileName);
    return p.parse();
}

std::shared_ptr<ReportDef> loadTemplate(const QString& path)
{
    QFile f(path);
    // isFile also turns down directories. A missing file and one that cannot be opened give the
    // same fault, with the full path.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        throw AppError(kFileNotFound, QStringLiteral("Report"), QStringLiteral("File not found: ") + path);
    QTextStream in(&f);
    // Templates are read as UTF-8 whatever the workstation's locale.
    in.setEncoding(QStringConverter::Utf8);
    return parseTemplate(in.readAll(), path);
}

} // namespace report
