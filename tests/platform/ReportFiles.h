/*
 * Turns report output into plain values that a test can compare. The PDF and workbook readers
 * share one helper that starts an external program and hands back its output, while the Rich Text
 * reader parses the file itself. The printer system registers itself on construction and
 * deregisters on destruction, so a test keeps it alive while it prints and reads the job files.
 * The paint device is painted on first and asked for its texts afterwards. A fixed two-page
 * document serves as input.
 */
#pragma once
// Reading back what the report engine writes: the text of a PDF file (pdftotext), the parts of a
// workbook (unzip) and the text of a Rich Text file; a recording printer system; and a device that
// records the texts drawn on it.
#include "db/Connection.h"
#include "report/Document.h"
#include "report/Printing.h"
#include "report/Report.h"

#include <QFile>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTransform>
#include <climits>

namespace reporttest {

// Failure comes back as text, not as an exception: "<unzip failed: ...>" with the program's error
// output. A caller that must tell the two apart checks for the leading "<". Failure means a
// program that did not start, ran past 30 seconds or exited with a nonzero code.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF file, its layout kept (pages separated by form feeds).
inline QString pdfText(const QString& path)
{
    // The final "-" sends the text to standard output, which is what run() returns.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

// One part of a workbook (an .xlsx file is a zip archive).
inline QString workbookPart(const QString& path, const QString& part)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
}

struct Cell {
    QString ref;
    QString type;    // "" number, "s" shared string, "b" Boolean
    QString value;   // the number, or the shared string's text
    // 0 also when the cell carries no style attribute.
    int style = 0;
};

// The cells of the first sheet, by reference ("A1"), shared strings resolved.
inline QMap<QString, Cell> sheetCells(const QString& path)
{
    QStringList shared;
    const QString sst = workbookPart(path, QStringLiteral("xl/sharedStrings.xml"));
    static const QRegularExpression si(QStringLiteral("<si>\\s*<t[^>]*>(.*?)</t>\\s*</si>"), QRegularExpression::DotMatchesEverythingOption);
    // The order of the entries matters: a cell refers to a shared string by its position in this
    // list.
    for (auto it = si.globalMatch(sst); it.hasNext();) {
        QString t = it.next().captured(1);
        t.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        shared << t;
    }
    QMap<QString, Cell> out;
    const QString sheet = workbookPart(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // Group 2 holds the remaining attributes and group 4 the content. A self-closing cell such as
    // <c r="B2" s="3"/> leaves group 4 empty, so it still enters the map, with style 3 and an
    // empty value.
    static const QRegularExpression c(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*?)(/>|>(.*?)</c>)"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression type(QStringLiteral("t=\"(\\w+)\""));
    static const QRegularExpression style(QStringLiteral("s=\"(\\d+)\""));
    static const QRegularExpression v(QStringLiteral("<v>(.*?)</v>"));
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        Cell cell;
        cell.ref = m.captured(1);
        const auto tm = type.match(m.captured(2));
        if (tm.hasMatch()) cell.type = tm.captured(1);
        const auto sm = style.match(m.captured(2));
        if (sm.hasMatch()) cell.style = sm.captured(1).toInt();
        const auto vm = v.match(m.captured(4));
        if (vm.hasMatch()) cell.value = vm.captured(1);
        // Until here the value is an index: with t="s" and <v>0</v> it becomes the first shared
        // string. An index outside the list gives an empty text.
        if (cell.type == QLatin1String("s")) cell.value = shared.value(cell.value.toInt());
        out.insert(cell.ref, cell);
    }
    return out;
}

// The plain text of a Rich Text file: control words and groups of destinations dropped.
inline QString rtfText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString rtf = QString::fromLatin1(f.readAll());
    QString out;
    // skipDepth is the depth of the group being dropped, or -1 while text is kept. Groups nested
    // in a dropped one leave it unchanged, so only the brace that closes the outer group ends the
    // skipping.
    int skipDepth = -1, depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            ++depth;
            if (skipDepth < 0 && (rtf.mid(i + 1, 9) == QLatin1String("\\fonttbl{") || rtf.mid(i + 1, 3) == QLatin1String("\\*\\")))
                skipDepth = depth;
            continue;
        }
        if (c == QLatin1Char('}')) {
            // Compared before depth is lowered, because skipDepth was taken after depth was raised
            // for the opening brace.
            if (depth == skipDepth) skipDepth = -1;
            --depth;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // An escaped backslash or brace is literal text. Stepping over it here keeps an
            // escaped brace from changing depth.
            if (i + 1 < rtf.size() && QStringLiteral("\\{}").contains(rtf[i + 1])) {
                if (skipDepth < 0) out += rtf[i + 1];
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < rtf.size() && rtf[j].isLetter()) ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < rtf.size() && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
                ++k;
                while (k < rtf.size() && rtf[k].isDigit()) ++k;
            }
            const QString arg = rtf.mid(j, k - j);
            // One space after a control word ends the word and is not text; a second space would
            // be kept.
            if (k < rtf.size() && rtf[k] == QLatin1Char(' ')) ++k;
            if (skipDepth < 0) {
                if (word == QLatin1String("par") || word == QLatin1String("row")) out += QLatin1Char('\n');
                else if (word == QLatin1String("cell") || word == QLatin1String("tab")) out += QLatin1Char('|');
                else if (word == QLatin1String("u")) {
                    // The argument is a signed 16-bit number, so units above 32767 are written
                    // negative: 937 gives Ω, and -10179 wraps to 55357, the surrogate 0xD83D.
                    out += QChar(ushort(arg.toShort()));
                    // The "?" is the substitute for readers without Unicode and would otherwise
                    // show up after the character.
                    if (k < rtf.size() && rtf[k] == QLatin1Char('?')) ++k;
                }
            }
            // The loop's own increment then lands on k, the first character not yet consumed.
            i = k - 1;
            continue;
        }
        // Raw line breaks in the source are not text; line ends come from \par and \row above.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) continue;
        if (skipDepth < 0) out += c;
    }
    return out;
}

// A printer system that records the jobs and writes each as a PDF file.
class RecordingPrinters : public report::PrinterSystem {
public:
    struct Job {
        QString printer;
        bool dialog = false;
        QString title;
        int pages = 0;
        QString pdf;
    };
    QStringList installed;
    QString defaultPrinter;
    bool cancelDialog = false;
    QList<Job> jobs;
    // Holds the job PDFs and is deleted with this object, so they must be read before it goes.
    QTemporaryDir dir;

    RecordingPrinters() { report::installPrinterSystem(this); }
    ~RecordingPrinters() override { report::installPrinterSystem(nullptr); }

    QStringList printerNames() override { return installed; }
    QString defaultPrinterName() override { return defaultPrinter; }
    bool print(report::Report& r, const QString& printerName, bool withDialog) override
    {
        Job job;
        job.printer = printerName.isEmpty() ? defaultPrinter : printerName;
        job.dialog = withDialog;
        // A cancelled dialog leaves no job and no file. cancelDialog has no effect on printing
        // without a dialog.
        if (withDialog && cancelDialog) return false;
        const report::Document& doc = r.document();
        job.title = doc.title;
        job.pages = int(doc.pages.size());
        // Numbered before the job is appended, so the first file is job1.pdf.
        job.pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
        r.exportPdf(job.pdf);
        jobs << job;
        return true;
    }
};

// A page of the given size at a resolution of `dpi` (a screen's 96, a printer's 300 to 1200) that
// keeps each text drawn on it with the stretch of device pixels it covers, as painted (the
// painter's transform applied).
class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        double left = 0, right = 0;   // device pixels
    };

    TextRecorder(int dpi, QSizeF points) : m_dpi(dpi), m_points(points) {}
    ~TextRecorder() override = default;

    // The list grows over everything painted on this device; beginning a new painter does not
    // clear it.
    QList<Drawn> drawn() const { return m_engine.drawn; }
    int dpi() const { return m_dpi; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        // A point is 1/72 inch: a width of 595 points at 300 dpi is 2479 pixels. The millimetre
        // sizes below do not depend on the resolution, 595 points being 210 mm.
        case PdmWidth: return qRound(m_points.width() * m_dpi / 72);
        case PdmHeight: return qRound(m_points.height() * m_dpi / 72);
        case PdmWidthMM: return qRound(m_points.width() * 25.4 / 72);
        case PdmHeightMM: return qRound(m_points.height() * 25.4 / 72);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming every feature leaves transforms to the engine, so text arrives in untransformed
        // coordinates and m_transform has to be applied here.
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        QList<Drawn> drawn;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override
        {
            // The state is read only when flagged as changed; the last transform stays in force
            // for the texts that follow.
            if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
        }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // p lies on the baseline, hence the top at p.y() minus the ascent. Under a scale of 2,
            // a text at x 10 with width 30 covers 20 to 80.
            const QRectF covered = m_transform.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
            drawn << Drawn{item.text(), covered.left(), covered.right()};
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}

    private:
        QTransform m_transform;
    };

    int m_dpi;
    QSizeF m_points;
    // Mutable because paintEngine() is const yet must return a pointer the painter can draw
    // through.
    mutable Engine m_engine;
};

// Two pages of a listing: fonts, alignments, texts too wide for their cells, repeated texts, lines,
// and texts beyond Latin-1.
inline report::Document sampleListing()
{
    using namespace report;
    Document doc;
    doc.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    doc.pageSize = doc.layout.fullRectPoints().size();
    doc.title = QStringLiteral("Stock Listing");
    // The first argument of text() below is an index into this list: 0 regular, 1 bold, 2 larger
    // italic.
    doc.fonts = {FontDef{QStringLiteral("DejaVu Sans"), 8.5, false, false}, FontDef{QStringLiteral("DejaVu Sans"), 8.5, true, false},
                 FontDef{QStringLiteral("DejaVu Sans"), 12, false, true}};
    doc.pages.resize(2);
    const QString longName = QStringLiteral("AMOXICILLIN + CLAVULANIC ACID 625MG TABLET (BLISTER OF 10)");
    for (int page = 0; page < 2; ++page) {
        auto text = [&](int font, Qt::Alignment align, QRectF r, const QString& t) {
            doc.pages[page].items << DrawItem{DrawItem::Text, quint8(font), align, r, t};
        };
        for (int row = 0; row < 6; ++row) {
            // Rows start at 20, 33.5 and so on to 87.5, so the last ends at 99.5, above the
            // heading at 110.
            const double y = 20 + row * 13.5;
            // Page one gives 1000, 1001, 1002 twice and page two 1001, 1002, 1003 twice, so texts
            // repeat both within a page and across pages.
            text(row % 2, Qt::AlignLeft, QRectF(10, y, 60, 12), QStringLiteral("100%1").arg(row % 3 + page));
            text(row % 2, Qt::AlignLeft, QRectF(72, y, 90, 12), row % 2 ? longName : QStringLiteral("PARACETAMOL"));
            text(row % 2, Qt::AlignRight, QRectF(165, y, 50, 12), QStringLiteral("1,234.50"));
            text(row % 2, Qt::AlignHCenter, QRectF(218, y, 60, 12), QStringLiteral("TAB"));
        }
        text(2, Qt::AlignHCenter, QRectF(10, 110, 268, 18), QStringLiteral("ST. ANNE GENERAL HOSPITAL"));
        text(0, Qt::AlignLeft, QRectF(10, 130, 400, 12), longName);
        text(0, Qt::AlignLeft, QRectF(10, 150, 400, 12), QStringLiteral("NIÑO µg ±5°C Ωmega ěščř"));
        doc.pages[page].items << DrawItem{DrawItem::Line, 0, Qt::AlignLeft, QRectF(QPointF(10, 145), QPointF(278, 145)), {}};
    }
    return doc;
}

} // namespace reporttest
