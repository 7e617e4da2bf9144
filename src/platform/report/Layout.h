#pragma once
// Turns a report and its data into a stream of bands (text lines, column headings, detail lines,
// group and report summaries), then into pages. The Rich Text export writes the same bands.
#include "report/Document.h"
#include "report/Template.h"

#include <QDateTime>
#include <QHash>
#include <QVector>
#include <map>

namespace db { class Row; class Table; }

namespace report {

class Report;

// Stand-ins for the page number and page count in texts that are laid out before the page is
// known; the pages and the Rich Text export replace them.
inline const QString kPageToken = QStringLiteral("\u0001PAGE\u0001");
inline const QString kPagesToken = QStringLiteral("\u0001PAGES\u0001");

struct LineText {
    QString left, center, right;
    int font = 0;
    double height = 0;   // the bars' and the text's
    double bars = 0;     // points: the texts are bar codes of that height, printed above them
};

struct Cell {
    QString text;
    Qt::Alignment align = Qt::AlignLeft;
    double x = 0;       // points from the left margin
    double width = 0;   // points
    int font = -1;      // a heading or figure printed smaller to fit; -1: the band's font
    bool figure = false;   // a number as formatted: printed whole, never cut
};

struct Band {
    enum Kind : quint8 { Text, Headings, Detail, Summary, GroupStart, EndColumns };
    Kind kind = Text;
    bool keepWithNext = false;
    bool tree = false;    // GroupStart of the main report: a node of the group tree
    int level = 0;        // GroupStart: the group's level, 0 the outermost
    int row = -1;         // the data row the band stands for
    int rows = 1;         // Detail: the band stands for the rows row..row+rows-1, one line each
    int detail = -1;      // Detail: its columns (Layout::detailCells), its cells made when placed
    int font = 0;         // the cells' font
    double height = 0;
    double labelWidth = 0;   // Summary: room for the label before the first value
    LineText line;           // Text; the label of a Summary; the group's label of a GroupStart
    QVector<Cell> cells;
};

class Layout {
public:
    explicit Layout(Report& report);
    // Runs the data of the report and its sub-reports and builds the bands. Throws on a data
    // fault or on columns wider than the page.
    void build();
    // Counts the pages first, so that each page is finished, with the page count in its texts, as
    // soon as its last line is placed; a sink is handed the document's fonts, then each page, once
    // every page is placed (the smaller types of the figures are known only then).
    Document paginate(PageSink* sink = nullptr);

    const QVector<Band>& bands() const { return m_bands; }
    // The cells of one row of a Detail band. A figure too wide for its cell is given a smaller
    // type (quarter points down from the band's) in which it fits; `fitFigures` false leaves every
    // cell in the band's font (a plain-text export, which writes no type).
    QVector<Cell> detailCells(const Band& band, int row, bool fitFigures = true);
    const QVector<FontDef>& fonts() const { return m_fonts; }
    // The page header or footer lines with the page tokens left in (Rich Text export).
    QVector<LineText> pageLines(bool header);
    QPageLayout pageLayout() const;
    double contentWidth() const;   // points
    QSizeF pageSizePoints() const;
    QMarginsF marginsPoints() const;

private:
    struct Part;
    struct Context;
    void emitPart(Report& r, bool main);
    void emitBands(Report& r, bool main);
    int font(const FontDef& f);
    FontDef baseFont(bool bold = false) const;
    double lineHeight(int font);
    const TextMeasure& measure(int font);
    double textWidth(int font, const QString& text);
    int smallerFont(int font, const QString& text, double room);
    int figureFont(int font, const QString& text, double room);
    struct FigureWidths {
        double widest = 0;          // points: the widest character a figure is made of
        double advance[128] = {};   // points: each such character's width
        double pairs = -1;          // pairWidening; -1 until asked
    };
    const FigureWidths& figureWidths(int font);
    double pairWidening(int font);
    void fitHeadingCells(Band& band);
    void fitSummaryCells(Band& band, double columnsEnd);
    LineText evalLine(const TextLine& line, const Context& c);
    QString evalText(const TextTemplate& t, const Context& c);
    QVariant aggregate(const QString& function, const Part& p, int column, int from, int to) const;
    QVariant fieldValue(const Part& p, const QString& field, int row) const;
    // A line with a "when" field is printed only where its row holds a value there.
    bool printed(const TextLine& line, const Context& c) const;
    void addText(const TextLine& line, const Context& c, bool keepWithNext = false);

    // The columns of a part's detail lines: a long report keeps a band per run of rows, not a band
    // of cells per row.
    struct DetailColumns {
        const db::Table* rows = nullptr;
        bool main = true;
        QVector<int> fields;
        QStringList formats;
        QVector<bool> numberFormats;   // the column's format is a number pattern
        QVector<Qt::Alignment> aligns;
        QVector<double> x, widths;
    };

    Report& m_report;
    QVector<Band> m_bands;
    QVector<DetailColumns> m_details;
    QVector<FontDef> m_fonts;
    QHash<int, double> m_heights;
    std::map<int, TextMeasure> m_measures;
    QHash<int, FigureWidths> m_figureWidths;
    QDateTime m_printed;
    int m_pages = -1;   // the page count while it is known; otherwise texts keep kPagesToken
};

} // namespace report
