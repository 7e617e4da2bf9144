/*
 * Lists what a location should order, with items that share a GL code gathered under a folder row,
 * and hands the checked items over in gcolGeneric. The first activation runs loadList, which reads
 * the rows, computes each quantity and fills the grid; the Generate, Recompute and supplier
 * handlers run it again. Between builds the grid is the working state: columns of width 0 hold the
 * markers for folder, open, checked and not checkable, and the folder, check and search methods
 * steer by them. They rely on a folder row standing directly above its items, all with the same GL
 * code.
 */
#include "purchasing/orderplanning/frmGLCode.h"

#include "purchasing/PurchasingShared.h"
#include "records/HandOverLists.h"
#include "records/clsSupplier.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "startup/Computations.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

INV_REGISTER_WINDOW(frmGLCode)

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;
using purchasing::leadingValue;

namespace {

bool atSite(const char* code)
{
    // Blanks around the client name and its letter case don't count, so " kwzt " is KWZT too.
    return gstrClientName.trimmed().compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The column titles of the site, with their alignment ("<" left, ">" right).
QStringList siteHeader()
{
    if (atSite("KWZT"))
        return QStringLiteral(" |  |<Description |>For Order | |<GLCode |<Parent ||||<ItemID |<StartDate |<EndDate |||>A.D.U |>B.O.H "
                              "|>R.O.P |Ceiling |WithGLCode |L.T.Sales |Ceiling ||<Last PR Date|<Last PR #  |<Last PR Qty")
            .split(QLatin1Char('|'));
    // resetGrid matches titles to columns by position, so a piece added or removed in the middle
    // moves every later title. A blank piece still takes up its column.
    QString h = QStringLiteral(" |  |<Description |>For Order | |<GLCode |<Parent ||||<ItemID |<StartDate |<EndDate |||>A.M.C. |>B.O.H. "
                               "|>I.T. | |WithGLCode |LT |SSLMonths ||<Last PR Date|<Last PR #  |<Last PR Qty");
    // Four more titles at the end, for the columns from colStockUsed to colReOrder that loadList
    // fills at this site only.
    if (atSite("YXLE")) h += QStringLiteral(" |<StockUsed |<Interval |<Consumption |<ReOrder ");
    return h.split(QLatin1Char('|'));
}

// An invalid date becomes an empty text. dateOf reads the same pattern back, so the two must
// change together.
QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

// A "#" after the point is a digit shown only when significant: 90 in "############.###" is "90.".
QString packsText(double packs, bool kwzt)
{
    if (!kwzt) return formatNumber(packs, QStringLiteral("############"));
    // The cut stops at the first character that isn't 0, so the point protects the whole part: 90
    // ends as "90." and not as "9".
    QString t = formatNumber(packs, QStringLiteral("############.###"));
    while (t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t;
}

QString chartWholeFigure(double value)
{
    return formatNumber(value, QStringLiteral("############"));
}

QString chartTwoDecimals(double value)
{
    return formatNumber(value, QStringLiteral("########0.00"));
}

QDate dateOf(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("MM/dd/yyyy"));
}

// The leading number of a cell the chart wrote (digits with at most one point) without the
// pattern match; any other text as leadingValue reads it.
double cellValue(const QString& text)
{
    if (text.isEmpty()) return 0;
    bool point = false;
    // "12.5" and "90." pass and are converted directly. "-5" or "1,200" contains another character
    // and goes to leadingValue.
    for (const QChar ch : text) {
        if (ch == QLatin1Char('.') && !point) point = true;
        else if (!ch.isDigit()) return leadingValue(text);
    }
    return text.toDouble();
}

// The list's columns found once by name; their values read as db::Row reads them.
struct ListColumns {
    // Keeps a reference to the row, so the object must not outlive the list the row comes from.
    explicit ListColumns(const db::Row& r) : row(r) {}
    int operator()(const char* name) const
    {
        const int i = row.indexOf(QLatin1String(name));
        if (i < 0) (void)row.value(QLatin1String(name));   // raises the missing column's error
        return i;
    }
    const db::Row& row;
};
double numberAt(const db::Row& r, int i)
{
    const QVariant& v = r.at(i);
    return !v.isValid() || v.isNull() ? 0.0 : v.toDouble();
}
// Null gives 0. A text such as "12.5" fails as an integer, is read as a number and then cut to 12.
int integerAt(const db::Row& r, int i)
{
    const QVariant& v = r.at(i);
    if (!v.isValid() || v.isNull()) return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : int(v.toDouble());
}
QString textAt(const db::Row& r, int i)
{
    const QVariant& v = r.at(i);
    if (!v.isValid() || v.isNull()) return {};
    // Texts take the short way; other types go through the row's own conversion, so that a date or
    // number reads the same as elsewhere.
    if (v.metaType().id() == QMetaType::QString) return v.toString();
    return r.text(r.name(i));
}

} // namespace

// Each picture is made on first request and then shared by all windows of this class. The number
// isn't checked and must lie between 0 and 9. The drawing needs a running QApplication.
QIcon frmGLCode::il1(int picture)
{
    static QIcon pictures[10];
    if (pictures[picture].isNull()) {
        QStyle* style = QApplication::style();
        if (picture == picClosedFolder) pictures[picture] = style->standardIcon(QStyle::SP_DirClosedIcon);
        else if (picture == picOpenFolder) pictures[picture] = style->standardIcon(QStyle::SP_DirOpenIcon);
        else if (picture == picNoGeneric) pictures[picture] = style->standardIcon(QStyle::SP_FileIcon);
        else {
            // The check boxes as the style draws them: items square, brands as round marks.
            QPixmap pm(14, 14);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            QStyleOptionButton o;
            o.rect = QRect(0, 0, 14, 14);
            o.state = QStyle::State_Enabled;
            if (picture == picItemChecked || picture == picBrandChecked) o.state |= QStyle::State_On;
            else o.state |= QStyle::State_Off;
            // The box of a folder row, drawn greyed to show that it can't be checked.
            if (picture == picDisabledBox) o.state &= ~QStyle::State_Enabled;
            const bool brand = picture == picBrandChecked || picture == picBrandBox;
            style->drawPrimitive(brand ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o, &p);
            p.end();
            pictures[picture] = QIcon(pm);
        }
    }
    return pictures[picture];
}

// Row colour of an item inside a folder that has packs to order.
QColor frmGLCode::withGenericColor() { return QColor(192, 192, 255); }
// Row colour of an item with packs that belongs to no folder; also marks a For Order cell whose
// quantity differs from the computed one.
QColor frmGLCode::byBrandColor() { return QColor(255, 192, 192); }
// Row colour of a folder whose items add up to more than 0.
QColor frmGLCode::genericColor() { return QColor(192, 255, 192); }

frmGLCode::frmGLCode(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSH->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSH->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSH->verticalHeader()->hide();
    flexSubList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexSubList->setSelectionByRow(true);
    flexSubList->horizontalHeader()->hide();
    flexSubList->verticalHeader()->hide();
    // ShowComButton places the button in the coordinates of fraList, so fraList has to be its
    // parent.
    cmdCom->setParent(fraList);
    cmdCom->hide();
    flexSubList->hide();
    frmLabel->hide();
    txtShadow->hide();
    const QColor legend[] = {withGenericColor(), byBrandColor(), genericColor()};
    QLabel* shapes[] = {Shape1_0, Shape1_1, Shape1_2};
    for (int i = 0; i < 3; ++i) {
        QPalette pal = shapes[i]->palette();
        pal.setColor(QPalette::Window, legend[i]);
        shapes[i]->setPalette(pal);
    }
    // Lets the user close the window without the location or supplier check holding the focus.
    cmdClose->setProperty("CausesValidation", false);
    // No window-wide keys: Enter does what the supplier box, the search box and the drop list give
    // it and nothing elsewhere, and what is typed stays as typed.
    wireHandlers();
    // A move to another cell first takes the button away, then shows it again if the new cell
    // qualifies.
    connect(flexMSH, &ui::FlexGrid::RowColChange, this, [this] {
        run(QStringLiteral("flexMSH_EnterCell"), [this] {
            cmdCom->hide();
            ShowComButton(flexMSH->Row());
        });
    });
    // The button lies over the grid and doesn't scroll with the cells, so any scrolling hides it
    // rather than leave it beside the wrong row.
    connect(flexMSH->verticalScrollBar(), &QScrollBar::valueChanged, cmdCom, &QWidget::hide);
    connect(flexMSH->horizontalScrollBar(), &QScrollBar::valueChanged, cmdCom, &QWidget::hide);
}

void frmGLCode::Form_Load()
{
    line(100);
    blnRecomputeAMC = false;
    resetGrid();
    InitializeSubList();
    line(102);
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setText(m_location);
    cboLocation->setTag(m_locationId);
    // Leaves the slow first build to Form_Activate.
    blnFirstActivation = true;
    cmdOrder->setEnabled(false);
    // Emptied at the start, so a window closed without ordering leaves no items behind for the
    // caller.
    gcolGeneric.Clear();
}

void frmGLCode::Form_Activate()
{
    // Only the first activation builds the list. Coming back from another window must not, as a
    // rebuild would drop the checks and the changed quantities.
    if (!blnFirstActivation) return;
    line(100);
    ui::WaitCursor wait;
    // Paints the window before the build, which keeps the event loop busy.
    repaint();
    loadList();
    blnFirstActivation = false;
}

void frmGLCode::InitializeSubList()
{
    // Column 0 holds the description, column 1 the row number in flexMSH, which chooseFromSubList
    // needs to find its way back.
    flexSubList->gridModel()->reset({QString(), QString()}, {});
    flexSubList->setColWidth(0, std::max(60, flexSubList->width() - 24));
    flexSubList->setColWidth(1, 0);
}

// The layout of the site over the rows given (one empty row when none).
void frmGLCode::resetGrid(db::Table rows)
{
    const QStringList titles = siteHeader();
    QStringList captions;
    QList<Qt::Alignment> alignments;
    for (int c = 0; c < colCount; ++c) {
        // Columns beyond the site's titles get an empty caption and left alignment.
        QString t = c < titles.size() ? titles.at(c) : QString();
        Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter;
        if (t.startsWith(QLatin1Char('<'))) t.remove(0, 1);
        else if (t.startsWith(QLatin1Char('>'))) {
            t.remove(0, 1);
            a = Qt::AlignRight | Qt::AlignVCenter;
        }
        captions << t.trimmed();
        alignments << a;
    }
    if (rows.columnCount() < colCount) rows.setColumnCount(colCount);
    // Without data one blank row remains, so that row 1 exists for code that reads the current
    // row.
    if (rows.isEmpty()) rows.insertRows(0, 1);
    rows.squeeze();
    flexMSH->gridModel()->resetTable(captions, std::move(rows));
    for (int c = 0; c < colCount; ++c) {
        flexMSH->gridModel()->setAlignment(c, alignments.at(c));
        flexMSH->gridModel()->setHeaderAlignment(c, alignments.at(c));
    }
    const bool kwzt = atSite("KWZT"), yxle = atSite("YXLE");
    // The build keeps figures as numbers and the last PR date as a date; their texts are made
    // when a cell is shown or read. A text written into such a cell later is shown as written.
    const auto shown = [](QString (*number)(double)) {
        return [number](const QVariant& v) {
            switch (v.metaType().id()) {
            case QMetaType::Double: return number(v.toDouble());
            case QMetaType::QDate: return dateText(v.toDate());
            default: return ui::GridModel::displayText(v);
            }
        };
    };
    ui::GridModel* m = flexMSH->gridModel();
    for (int c : {colPacking, colBOH, colIT, colSSL, colWithGLCode, colLT, colSSLMonths, colPRDate, colPRQty})
        m->setFormatter(c, shown(generalNumber));
    // At KWZT the AMC column keeps its decimals; elsewhere it shows a whole figure, and that is
    // what later reads of the cell get.
    m->setFormatter(colAMC, shown(kwzt ? generalNumber : chartWholeFigure));
    for (int c = colStockUsed; c <= colReOrder; ++c) m->setFormatter(c, shown(chartTwoDecimals));
    // The unit of width is a fourteenth of the visible grid, at least 60. A grid 1400 wide gives
    // 100; one still at 200 or less, as before the layout, counts as 1000 and gives 71.
    const int w3 = std::max(60, (flexMSH->viewport()->width() > 200 ? flexMSH->viewport()->width() : 1000) / 14);
    // Every column starts at width 0. Those given no width below are hidden at the end and serve
    // as storage, so a new visible column needs its width set here.
    for (int c = 0; c < colCount; ++c) flexMSH->setColWidth(c, 0);
    flexMSH->setColWidth(colFolder, ui::FlexGrid::twips(300));
    flexMSH->setColWidth(colCheck, ui::FlexGrid::twips(300));
    flexMSH->setColWidth(colDescription, std::max(120, 7 * w3 - (cmdCom->width() + ui::FlexGrid::twips(1100))));
    flexMSH->setColWidth(colForOrder, w3);
    flexMSH->setColWidth(colButton, cmdCom->width());
    for (int c : {colAMC, colBOH, colIT}) flexMSH->setColWidth(c, w3);
    // These two are visible only here, because loadList puts this site's ceiling and lead-time
    // figures into them.
    if (kwzt)
        for (int c : {colSSL, colLT}) flexMSH->setColWidth(c, w3);
    flexMSH->setColWidth(colPRDate, w3 + w3 / 3);
    flexMSH->setColWidth(colPRNumber, w3);
    flexMSH->setColWidth(colPRQty, w3);
    if (yxle)
        for (int c = colStockUsed; c <= colReOrder; ++c) flexMSH->setColWidth(c, w3);
    for (int c = 0; c < colCount; ++c) flexMSH->setColumnHidden(c, flexMSH->ColWidth(c) == 0);
    cmdCom->setFixedHeight(flexMSH->horizontalHeader()->height() > 0 ? flexMSH->horizontalHeader()->height() : 20);
}

void frmGLCode::loadList()
{
    line(100);
    pb->setValue(0);
    ui::WaitCursor wait;
    db::Connection& c = Connection();
    const QString locationId = cboLocation->Tag();
    const bool kwzt = atSite("KWZT"), yxle = atSite("YXLE");
    // The recomputation runs once, in a transaction of its own. The flag is cleared after the
    // commit, so an exception leaves it set and the next build tries again.
    if (blnRecomputeAMC) {
        line(102);
        db::Transaction t(c);
        if (kwzt) sp_InvRecomputeGLCode_KWZT(c, locationId);
        else sp_InvRecomputeGLCode(c, locationId);
        t.commit();
        blnRecomputeAMC = false;
    }
    line(104);
    // The label keeps its caption: "Initializing List..." until a build has made rows.
    frmLabel->show();
    repaint();
    const QString supplier = txtSupplierCode->text();
    // The list by GL code needs both the all-suppliers option and an empty code; a code in the box
    // is enough to get the list per supplier. Only Q7TX passes its record number, other sites pass
    // -1.
    const db::Rows rows = optAllSupplier_1->isChecked() && supplier.isEmpty()
                              ? sp_Inv_ListForOrder_By_GLCode(c, locationId, atSite("Q7TX") ? Recordnumber.trimmed().toInt() : -1)
                              : sp_Inv_ListForOrder_By_GLCodePerSupplier(c, locationId, supplier);
    line(106);
    // Painting stays off until the new rows and their folders are in place.
    flexMSH->setRedraw(false);
    resetGrid();
    // Remembers which location the rows belong to, since the user can pick another one in the box
    // without rebuilding.
    m_listLocationId = locationId;
    m_listLocation = cboLocation->currentText();
    if (rows.isEmpty()) {
        flexMSH->setEnabled(false);
    } else {
        flexMSH->setEnabled(true);
        // The bar moves with the rows made, a step at a time: a large location takes seconds.
        pb->setMaximum(int(rows.size()));
        lblLabel->setText(QStringLiteral("Populating List..."));
        lblLabel->repaint();
        // About fifty updates of the bar: 1000 rows give one every 20 rows, fewer than 100 rows
        // give one for each.
        const qsizetype step = std::max<qsizetype>(1, rows.size() / 50);
        qsizetype made = 0;
        // One pass over the rows: each row's cells (figures kept as numbers, shown through the
        // columns' formatters), its pictures and colour, and each folder's total once its items
        // are made; the grid takes them in one reset.
        struct Decor {
            // Stands for one grid row and shares its index with cells, so each appended row needs
            // exactly one entry. Picture 0 means none, and an invalid colour leaves the row as it
            // is.
            int picture0 = 0, picture1 = 0;
            QColor back;
        };
        // The grid's rows, kept by column as the grid keeps them; each row is written through one
        // reused row of cells.
        db::Table cells;
        cells.setColumnCount(colCount);
        // A quarter more than the rows read, as room for the folder rows.
        cells.reserve(int(rows.size() + rows.size() / 4));
        std::vector<Decor> decor;
        decor.reserve(size_t(rows.size() + rows.size() / 4));
        QVariantList shape(colCount);
        // The reused row is emptied after each append; otherwise a cell that the next row doesn't
        // set would keep the value of the row before.
        const auto addLine = [&] {
            cells.appendRow(shape.constData(), colCount);
            for (QVariant& v : shape) v = QVariant();
        };
        const QColor neutral = palette().color(QPalette::HighlightedText);
        QString lastGL;
        // The open folder: its row and the packs of its items so far.
        qsizetype folder = -1;
        double folderTotal = 0;
        // Must run before the next row is appended, because it takes everything from the folder to
        // the end of decor as the folder's items. A total above 0 is written into the folder row;
        // otherwise the items get the neutral colour. Setting folder to -1 makes a second call do
        // nothing.
        const auto closeFolder = [&] {
            if (folder < 0) return;
            if (folderTotal > 0) {
                cells.setValue(int(folder), colForOrder, formatNumber(folderTotal, QStringLiteral("############")));
                decor[size_t(folder)].back = genericColor();
            } else {
                for (size_t r = size_t(folder) + 1; r < decor.size(); ++r) decor[r].back = neutral;
            }
            folder = -1;
        };
        // The positions are looked up on the first row and used for all of them, which saves a
        // search by name for each cell.
        const ListColumns at(rows.first());
        const int cWithGL = at("WithGLCode"), cGL = at("GLCode"), cDescription = at("Description"), cName = at("Item Name"),
                  cItem = at("ItemID"), cStart = at("StartDate"), cEnd = at("EndDate"), cPacking = at("Packing"), cAMC = at("AMC"),
                  cBOH = at("BOH"), cIT = at("IT"), cSSL = at("SSL"), cLT = at("LT"), cSSLMonths = at("SSLMonths"),
                  cIsFloor = at("IsFloor"), cIsCeiling = at("IsCeiling"), cManualFloor = at("ManualFloor"),
                  cManualCeiling = at("ManualCeiling"), cBuffer = at("Buffer"), cCeiling = at("Ceiling"), cPRDate = at("PR Date"),
                  cPRNumber = at("PR #"), cPRQty = at("PR Qty"), cInterval = at("Interval");
        // The period is the same on every row: read and written once while it stays.
        QVariant startRead, endRead;
        QString startText, endText;
        // Converts a date only when the value differs from the last one; the null text makes the
        // first row convert.
        const auto periodText = [](const QVariant& read, QVariant& last, QString& text) {
            if (text.isNull() || read != last) {
                last = read;
                text = dateText(db::toDate(read));
            }
            return text;
        };
        const QString indent = QStringLiteral("    ");
        for (const db::Row& r : rows) {
            if (++made % step == 0) pb->setValue(int(made));
            const double withGLCode = numberAt(r, cWithGL);
            const bool withGL = withGLCode != 0;
            const QString gl = textAt(r, cGL);
            const double lt = numberAt(r, cLT), sslMonths = numberAt(r, cSSLMonths);
            // Rows of one GL code must arrive next to each other. With codes A, A, B and then a
            // row without a code, folder A closes at B and folder B at the last row.
            if (!withGL || cells.isEmpty() || gl != lastGL) closeFolder();
            if (withGL && (cells.isEmpty() || gl != lastGL)) {
                QVariantList& f = shape;
                f[colFolder] = QStringLiteral("-");
                f[colDescription] = textAt(r, cDescription);
                f[colParent] = QStringLiteral("T");
                f[colOpen] = QStringLiteral("-");
                f[colGLCode] = gl;
                f[colWithGLCode] = withGLCode;
                f[colLT] = lt;
                f[colSSLMonths] = sslMonths;
                // Marks the folder as not checkable; flexMSH_Click leaves such a row's check
                // alone.
                f[colNoCheck] = QStringLiteral("*");
                // The row count before the append is the index the folder row is about to get.
                folder = qsizetype(cells.rowCount());
                folderTotal = 0;
                addLine();
                decor.push_back({picOpenFolder, picDisabledBox, QColor()});
                lastGL = gl;
            }
            QVariantList& i = shape;
            const double amc = numberAt(r, cAMC), boh = numberAt(r, cBOH);
            const int packing = integerAt(r, cPacking);
            i[colDescription] = withGL ? indent + textAt(r, cName) : textAt(r, cName);
            i[colGLCode] = gl;
            i[colParent] = QStringLiteral("F");
            // "F" marks an item and "T" a folder; the other methods tell the two apart by this.
            i[colItemID] = textAt(r, cItem);
            i[colStartDate] = periodText(r.at(cStart), startRead, startText);
            i[colEndDate] = periodText(r.at(cEnd), endRead, endText);
            i[colPacking] = double(packing);
            i[colAMC] = amc;
            i[colBOH] = boh;
            const double buffer = numberAt(r, cBuffer), ceiling = numberAt(r, cCeiling);
            const double it = numberAt(r, cIT), ssl = numberAt(r, cSSL);
            // KWZT uses the same two columns for other figures, its reorder point and its ceiling.
            // A buffer of 20 and a ceiling of 100 show 120 and 100.
            i[colIT] = kwzt ? buffer + ceiling : it;
            i[colSSL] = kwzt ? ceiling : ssl;
            i[colLT] = lt;
            i[colSSLMonths] = sslMonths;
            const QString prDate = textAt(r, cPRDate);
            // Without a last requisition the cell stays empty.
            if (!prDate.isEmpty()) i[colPRDate] = QDate::fromString(prDate, Qt::ISODate);
            i[colPRNumber] = textAt(r, cPRNumber);
            const double prQty = numberAt(r, cPRQty);
            i[colPRQty] = prQty;
            if (yxle) {
                // With a last requisition of 100, 40 on hand and an interval of 30, 60 are used,
                // the consumption is 2 and the reorder figure 40 / 2 = 20. If nothing was used or
                // the interval is 0, the consumption is 0 and the division is avoided.
                const double used = prQty - boh;
                const double interval = numberAt(r, cInterval);
                const double consumption = interval > 0 && used > 0 ? used / interval : 0;
                i[colStockUsed] = used;
                i[colInterval] = interval;
                i[colConsumption] = consumption;
                if (consumption > 0 && boh > 0) i[colReOrder] = boh / consumption;
                else i[colReOrder] = QStringLiteral("0");
            }
            // KWZT orders by its limits, other sites by the balance of consumption, stock and
            // transit; the manual limits count only in the balance.
            const double quantity =
                kwzt ? ExcessOverLimit(lt, buffer, ceiling, boh)
                     : ComputeOrderBalance(amc, boh, it, ssl, lt, sslMonths, gintForOrderMode, db::toFlag(r.at(cIsFloor)),
                                           db::toFlag(r.at(cIsCeiling)), numberAt(r, cManualFloor), numberAt(r, cManualCeiling));
            const double packs = ToWholePacks(quantity, packing);
            QColor back;
            // Without packs both For Order and the computed copy stay empty and the row gets no
            // colour.
            if (packs > 0) {
                const QString text = packsText(packs, kwzt);
                i[colForOrder] = text;
                // This copy stays as computed, so that cmdCom_Click can tell whether a later
                // quantity differs from it.
                i[colComputed] = text;
                back = withGL ? withGenericColor() : byBrandColor();
                // Adds the quantity as shown, so the folder's figure agrees with the rows under
                // it: 3 and 4 give 7.
                if (folder >= 0) folderTotal += cellValue(text);
            }
            i[colWithGLCode] = withGLCode;
            addLine();
            // An item in a folder gets a round box and no picture in the first column; one without
            // a folder gets the file picture and a square box.
            decor.push_back({withGL ? 0 : int(picNoGeneric), withGL ? int(picBrandBox) : int(picItemBox), back});
        }
        // The last folder has no row after it that would close it.
        closeFolder();
        line(108);
        resetGrid(std::move(cells));
        ui::GridModel* m = flexMSH->gridModel();
        const QColor text = palette().color(QPalette::WindowText);
        // Asked for after resetGrid, because the answer depends on the widths and hidden columns
        // set there.
        const std::vector<int> colored = ColoredColumns();
        // Every row's pictures and colours, told to the view once for all rows.
        m->changeTogether([&] {
            for (int r = 0; r < int(decor.size()); ++r) {
                if (decor[r].picture0) m->setCellPicture(r, colFolder, il1(decor[r].picture0));
                m->setCellPicture(r, colCheck, il1(decor[r].picture1));
                if (decor[r].back.isValid()) m->setCellColors(r, colored, decor[r].back, text);
            }
        });
        pb->setValue(pb->maximum());
        flexMSH->setRow(1);
        flexMSH->setCol(1);
    }
    line(110);
    // Folder rows are built as open; this closes them and hides their items.
    OpenAllFolders(false);
    flexMSH->setRedraw(true);
    frmLabel->hide();
    txtShadow->hide();
}

bool frmGLCode::isRowShown(int row) const
{
    return !flexMSH->isRowHidden(row - 1);
}

// Grid rows count from 1 here because of the heading, while the view counts from 0.
void frmGLCode::setRowShown(int row, bool shown)
{
    flexMSH->setRowHidden(row - 1, !shown);
}

void frmGLCode::TagFolderPicture(bool blnOpen, int paramRow, int paramCol)
{
    if (flexMSH->TextMatrix(paramRow, colParent) != QLatin1String("T")) return;
    flexMSH->setCellPicture(paramRow, paramCol, il1(blnOpen ? picOpenFolder : picClosedFolder));
}

// Option 1 draws square item boxes, any other option round brand marks. Option 1 with blnGeneric
// draws the greyed box, clears the check and blocks further checking. In the other cases only the
// picture changes, so the caller sets the marker itself.
void frmGLCode::TagCheck(bool blnChecked, int paramRow, int paramCol, int intOption, bool blnGeneric)
{
    if (intOption == 1 && blnGeneric) {
        flexMSH->setCellPicture(paramRow, paramCol, il1(picDisabledBox));
        flexMSH->setTextMatrix(paramRow, colChecked, QString());
        flexMSH->setTextMatrix(paramRow, colNoCheck, QStringLiteral("*"));
    } else if (intOption == 1) {
        flexMSH->setCellPicture(paramRow, paramCol, il1(blnChecked ? picItemChecked : picItemBox));
    } else {
        flexMSH->setCellPicture(paramRow, paramCol, il1(blnChecked ? picBrandChecked : picBrandBox));
    }
}

// Opens or closes one folder by showing or hiding the rows below it up to the next GL code.
// Callers that treat many folders pass false for blnRefresh and hold the painting off themselves.
void frmGLCode::ForceFolderCloseOpen(int paramRow, bool blnOpen, bool blnRefresh)
{
    if (flexMSH->TextMatrix(paramRow, colParent) != QLatin1String("T")) return;
    if (blnRefresh) flexMSH->setRedraw(false);
    flexMSH->setTextMatrix(paramRow, colOpen, blnOpen ? QStringLiteral("-") : QStringLiteral("+"));
    TagFolderPicture(blnOpen, paramRow, colFolder);
    const QString gl = flexMSH->TextMatrix(paramRow, colGLCode);
    for (int r = paramRow + 1; r < flexMSH->Rows() && flexMSH->TextMatrix(r, colGLCode) == gl; ++r) setRowShown(r, blnOpen);
    if (blnRefresh) flexMSH->setRedraw(true);
}

void frmGLCode::FolderCloseOpen(int paramRow, bool blnAlwaysOpen)
{
    if (paramRow < 1 || flexMSH->TextMatrix(paramRow, colParent) != QLatin1String("T")) return;
    // "-" means open, so a plain call toggles: an open folder closes, a closed one opens. With
    // blnAlwaysOpen the result is open either way.
    ForceFolderCloseOpen(paramRow, flexMSH->TextMatrix(paramRow, colOpen) != QLatin1String("-") || blnAlwaysOpen, true);
}

void frmGLCode::OpenAllFolders(bool blnOpen)
{
    flexMSH->setRedraw(false);
    for (int r = 1; r < flexMSH->Rows(); ++r)
        if (flexMSH->TextMatrix(r, colParent) == QLatin1String("T")) ForceFolderCloseOpen(r, blnOpen, false);
    flexMSH->setRedraw(true);
}

// Works on the folders without a quantity and leaves items outside folders alone. With blnAll
// false these folders are hidden along with their items; with blnAll true they are shown again,
// and those that are closed are opened.
void frmGLCode::CloseForOrder(bool blnAll)
{
    flexMSH->setRedraw(false);
    for (int r = 1; r < flexMSH->Rows(); ++r) flexMSH->setTextMatrix(r, colSavedOpen, flexMSH->TextMatrix(r, colOpen));
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        if (flexMSH->TextMatrix(r, colParent) != QLatin1String("T") || leadingValue(flexMSH->TextMatrix(r, colForOrder)) != 0) continue;
        if (!blnAll) {
            // Closing comes first because it hides the items; setRowShown then takes away only the
            // folder row.
            if (flexMSH->TextMatrix(r, colOpen) == QLatin1String("-")) ForceFolderCloseOpen(r, false, false);
            setRowShown(r, false);
        } else {
            if (flexMSH->TextMatrix(r, colSavedOpen) == QLatin1String("+")) ForceFolderCloseOpen(r, true, false);
            setRowShown(r, true);
        }
    }
    flexMSH->setRedraw(true);
}

// Toggles the marker and the picture together; TheresChecked and cmdOrder_Click read the marker,
// not the picture.
void frmGLCode::ItemCheck(int intRow, int intOption)
{
    const bool checked = !flexMSH->TextMatrix(intRow, colChecked).isEmpty();
    flexMSH->setTextMatrix(intRow, colChecked, checked ? QString() : QStringLiteral("*"));
    TagCheck(!checked, intRow, colCheck, intOption, false);
    // An item with a GL code also locks its folder's box, since the choice is now made by item.
    if (std::lround(leadingValue(flexMSH->TextMatrix(intRow, colWithGLCode))) != 0) DisableGeneric(intRow, true);
}

void frmGLCode::DisableGeneric(int paramRow, bool blnDisable)
{
    if (!blnDisable || flexMSH->TextMatrix(paramRow, colParent) == QLatin1String("T")) return;
    const QString gl = flexMSH->TextMatrix(paramRow, colGLCode);
    // Climbs to the first row of the same GL code. From an item in row 8 of a group starting in
    // row 5 it stops at 5, which is used only if it is a folder.
    int r = paramRow;
    while (r > 1 && flexMSH->TextMatrix(r - 1, colGLCode) == gl) --r;
    if (flexMSH->TextMatrix(r, colParent) != QLatin1String("T")) return;
    flexMSH->setCellPicture(r, colCheck, il1(picDisabledBox));
    flexMSH->setTextMatrix(r, colChecked, QString());
    flexMSH->setTextMatrix(r, colNoCheck, QStringLiteral("*"));
}

bool frmGLCode::TheresChecked() const
{
    for (int r = 1; r < flexMSH->Rows(); ++r)
        if (flexMSH->TextMatrix(r, colChecked) == QLatin1String("*")) return true;
    return false;
}

std::vector<int> frmGLCode::ColoredColumns() const
{
    std::vector<int> cols;
    // Starts at the description, so the folder and check pictures keep a plain background.
    for (int c = colDescription; c < colCount; ++c)
        if (!flexMSH->isColumnHidden(c) && flexMSH->ColWidth(c) > 0) cols.push_back(c);
    return cols;
}

void frmGLCode::ColorRow(int intRow, const QColor& back, const QColor& fore)
{
    flexMSH->gridModel()->setCellColors(intRow - 1, ColoredColumns(), back, fore);
}

// Adds up the shown quantities of the folder's items, hidden rows included; empty cells count as
// 0. Any row that isn't a folder gives 0.
double frmGLCode::FolderForOrder(int intRow) const
{
    if (flexMSH->TextMatrix(intRow, colParent) != QLatin1String("T")) return 0;
    const QString gl = flexMSH->TextMatrix(intRow, colGLCode);
    double total = 0;
    for (int r = intRow + 1; r < flexMSH->Rows() && flexMSH->TextMatrix(r, colGLCode) == gl; ++r)
        total += cellValue(flexMSH->TextMatrix(r, colForOrder));
    return total;
}

void frmGLCode::FillFolderForOrder()
{
    flexMSH->setRedraw(false);
    const QColor text = palette().color(QPalette::WindowText);
    int r = 1;
    while (r < flexMSH->Rows()) {
        if (flexMSH->TextMatrix(r, colParent) != QLatin1String("T")) {
            ++r;
            continue;
        }
        const double total = FolderForOrder(r);
        if (total > 0) {
            flexMSH->setTextMatrix(r, colForOrder, formatNumber(total, QStringLiteral("############")));
            ColorRow(r, genericColor(), text);
            ++r;
            continue;
        }
        const QString gl = flexMSH->TextMatrix(r, colGLCode);
        ++r;
        for (; r < flexMSH->Rows() && flexMSH->TextMatrix(r, colGLCode) == gl; ++r)
            ColorRow(r, palette().color(QPalette::HighlightedText), text);
    }
    flexMSH->setRedraw(true);
}

// Returns the folder above an item, or 0 if it has none. The nearest folder further up may belong
// to another group, so its GL code is compared too.
int frmGLCode::FindFolderRow(int row) const
{
    if (row < 1 || row >= flexMSH->Rows() || flexMSH->TextMatrix(row, colParent) != QLatin1String("F")) return 0;
    for (int r = row; r >= 1; --r) {
        if (flexMSH->TextMatrix(r, colParent) != QLatin1String("T")) continue;
        return flexMSH->TextMatrix(r, colGLCode) == flexMSH->TextMatrix(row, colGLCode) ? r : 0;
    }
    return 0;
}

// The in-cell button over the For Order cell of an item with a consumption and a period.
void frmGLCode::ShowComButton(int row)
{
    if (row < 1 || row >= flexMSH->Rows() || flexMSH->TextMatrix(row, colParent) != QLatin1String("F")) return;
    // The consumption is rounded first, so one of 0.4 counts as none.
    if (std::lround(leadingValue(flexMSH->TextMatrix(row, colAMC))) == 0) return;
    if (!dateOf(flexMSH->TextMatrix(row, colStartDate)).isValid() || !dateOf(flexMSH->TextMatrix(row, colEndDate)).isValid()) return;
    const int col = flexMSH->Col();
    if (col != colForOrder && col != colButton) {
        cmdCom->hide();
        return;
    }
    // The button takes the place of the button column's cell even when the For Order cell is the
    // current one. The cell's position is relative to the viewport and has to be translated for
    // fraList.
    const QRect cell = flexMSH->visualRect(flexMSH->model()->index(row - 1, colButton));
    const QPoint at = flexMSH->viewport()->mapTo(fraList, cell.topLeft());
    cmdCom->setGeometry(at.x(), at.y(), cell.width(), cell.height());
    cmdCom->show();
    cmdCom->raise();
}

void frmGLCode::cmdCom_Click()
{
    line(100);
    const int row = flexMSH->Row();
    // Keeps a second click from opening another window while the first is up.
    cmdCom->setEnabled(false);
    struct Enable {
        QToolButton* b;
        // The destructor enables the button again on every way out, the early returns and
        // exceptions included.
        ~Enable() { b->setEnabled(true); }
    } enableAgain{cmdCom};
    // The figures shown are those of the listed location, whatever the box holds meanwhile.
    std::unique_ptr<QWidget> info = purchasing::openByName(QStringLiteral("frmForOrderInfo"), QStringLiteral("For Order"),
                                                           {{"StartDate", dateOf(flexMSH->TextMatrix(row, colStartDate))},
                                                            {"EndDate", dateOf(flexMSH->TextMatrix(row, colEndDate))},
                                                            {"ItemID", flexMSH->TextMatrix(row, colItemID)},
                                                            {"LocationID", m_listLocationId},
                                                            {"Location", m_listLocation}},
                                                           this);
    if (!info) return;
    purchasing::showModal(info.get());
    line(102);
    const double q = purchasing::valueOf(info.get(), "QuantityForOrder").toDouble();
    // Closing without a choice returns 0 and ends here. The same quantity ends here too, in which
    // case a different period isn't taken over either.
    if (q <= 0 || q == leadingValue(flexMSH->TextMatrix(row, colForOrder))) return;
    const int keepRow = flexMSH->Row(), keepCol = flexMSH->Col();
    flexMSH->setTextMatrix(row, colForOrder, formatNumber(q, QStringLiteral("############")));
    flexMSH->setTextMatrix(row, colStartDate, dateText(purchasing::valueOf(info.get(), "StartDate").toDate()));
    flexMSH->setTextMatrix(row, colEndDate, dateText(purchasing::valueOf(info.get(), "EndDate").toDate()));
    flexMSH->setTextMatrix(row, colAMC, formatNumber(purchasing::valueOf(info.get(), "AMC").toDouble(), QStringLiteral("############")));
    const int g = FindFolderRow(row);
    // The folder's figure is added up anew from its items, now that one has changed.
    if (g > 0) flexMSH->setTextMatrix(g, colForOrder, formatNumber(FolderForOrder(g), QStringLiteral("############")));
    // Compares with the quantity loadList computed, not with the one just replaced, so going back
    // to the computed quantity restores the normal colour.
    const bool changed = formatNumber(q, QStringLiteral("############")) != flexMSH->TextMatrix(row, colComputed);
    flexMSH->setCellBackColor(row, colForOrder, changed ? byBrandColor() : withGenericColor());
    if (g > 0) flexMSH->setCellBackColor(g, colForOrder, changed ? byBrandColor() : genericColor());
    flexMSH->setRow(keepRow);
    flexMSH->setCol(keepCol);
}

void frmGLCode::cmdOrder_Click()
{
    line(100);
    // The unit, list cost and last delivery of every checked item, read at once.
    QList<int> checked;
    QStringList items;
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        if (flexMSH->TextMatrix(r, colChecked) != QLatin1String("*")) continue;
        checked << r;
        items << flexMSH->TextMatrix(r, colItemID);
    }
    const QHash<QString, db::Row> infos = sp_Inv_GLCode_Info_Items(Connection(), items);
    for (int r : checked) {
        line(102);
        double lastQty = 0, listCost = 0;
        // The date passed on for an item without a known delivery. An item the query doesn't
        // return is still handed over, with this date, zeros and empty units.
        QDate lastDate(1900, 1, 1);
        QString uom, uomId;
        const auto found = infos.constFind(flexMSH->TextMatrix(r, colItemID).trimmed());
        if (found != infos.constEnd()) {
            const db::Row* info = &*found;
            lastQty = info->number(QStringLiteral("dQty"));
            if (info->date(QStringLiteral("DDate")).isValid()) lastDate = info->date(QStringLiteral("DDate"));
            uom = info->text(QStringLiteral("UOM"));
            uomId = info->text(QStringLiteral("UOM_ID"));
            listCost = info->number(QStringLiteral("ListCost"));
        }
        // Reads the text as displayed, so the list gets rounded figures: an AMC of 12.6 goes over
        // as 13 where the column shows whole figures.
        auto number = [&](int col) { return cellValue(flexMSH->TextMatrix(r, col)); };
        gcolGeneric.Add(flexMSH->TextMatrix(r, colDescription).trimmed(), flexMSH->TextMatrix(r, colItemID).trimmed(), lastDate, lastQty,
                        number(colBOH), number(colAMC), number(colIT), number(colForOrder), uom, uomId, listCost, false, number(colLT),
                        number(colSSL), int(std::lround(number(colPacking))), number(colStockUsed), number(colInterval),
                        number(colConsumption), number(colReOrder));
    }
    unload();
}

void frmGLCode::cmdGenerate_Click()
{
    line(100);
    repaint();
    // The rebuild replaces the row the button points to.
    cmdCom->hide();
    loadList();
}

void frmGLCode::cmdRecompute_Click()
{
    if (ui::MsgBox(QStringLiteral("This procedure may take some time.  Do you still wish to continue?"), ui::Buttons::YesNo,
                   ui::Icon::Question) != ui::Answer::Yes)
        return;
    // Only sets the request; loadList carries it out before it reads the rows.
    blnRecomputeAMC = true;
    cmdGenerate_Click();
}

void frmGLCode::cmdClose_Click()
{
    unload();
}

void frmGLCode::cmdFolder_Click()
{
    // The caption is also the state: it names the action the next click performs.
    if (cmdFolder->text() == QLatin1String("Open All Folders")) {
        OpenAllFolders(true);
        cmdFolder->setText(QStringLiteral("Close All Folders"));
    } else {
        OpenAllFolders(false);
        cmdFolder->setText(QStringLiteral("Open All Folders"));
    }
}

void frmGLCode::optForOrder_Click()
{
    if (optForOrder->isChecked()) CloseForOrder(false);
}

void frmGLCode::optAll_Click()
{
    if (optAll->isChecked()) CloseForOrder(true);
}

void frmGLCode::optAllSupplier_Click(int Index)
{
    if (Index == 1) {
        // Does nothing when the option isn't the chosen one, so losing the check doesn't start a
        // build.
        if (!optAllSupplier_1->isChecked()) return;
        cmdSearch2->setEnabled(false);
        txtSupplierCode->setEnabled(false);
        lblSupplierName->setEnabled(false);
        // Has to be empty before the build, because loadList asks for all suppliers only without a
        // code.
        txtSupplierCode->clear();
        lblSupplierName->setText(QStringLiteral("ALL SUPPLIER"));
        cmdGenerate_Click();
    } else {
        if (!optAllSupplier_0->isChecked()) return;
        cmdSearch2->setEnabled(true);
        txtSupplierCode->setEnabled(true);
        lblSupplierName->setEnabled(true);
        txtSupplierCode->clear();
        lblSupplierName->clear();
        // No build yet: the list follows once supplierCheck has found a supplier.
        txtSupplierCode->setFocus();
    }
}

void frmGLCode::cboLocation_Click()
{
    // A choice from the list puts its ID into the tag, which the next build uses as the location.
    cboLocation->setTag(cboLocation->BoundText());
}

void frmGLCode::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

// The supplier code check: a supplier found lists its items; False keeps the focus in the box.
bool frmGLCode::supplierCheck()
{
    // The request for a lookup counts for one check only, so it is read and cleared at once.
    const bool lookup = blnSupplierLookup;
    blnSupplierLookup = false;
    // An empty code passes without a new list. After cmdSearch2_Click the empty code goes on to
    // the supplier search instead.
    if (txtSupplierCode->text().trimmed().isEmpty() && !lookup) {
        lblSupplierName->clear();
        return true;
    }
    try {
        clsSupplier supplier;
        supplier.setActiveConnection(Connection());
        if (!supplier.SearchSupplier(txtSupplierCode->text())) return false;
        // What was typed is replaced by the ID of the supplier found, and the build reads this
        // box.
        txtSupplierCode->setText(supplier.SupplierID);
        lblSupplierName->setText(supplier.SupplierName);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()));
        return false;
    }
    cmdGenerate_Click();
    txtSearch->setFocus();
    return true;
}

void frmGLCode::txtSupplierCode_Validate(bool& Cancel)
{
    if (!supplierCheck()) Cancel = true;
}

void frmGLCode::txtSupplierCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (!supplierCheck()) txtSupplierCode->setFocus();
}

void frmGLCode::cmdSearch2_Click()
{
    // Set before the focus moves and before the check, which consumes it.
    blnSupplierLookup = true;
    if (txtSupplierCode->isVisible() && txtSupplierCode->isEnabled()) txtSupplierCode->setFocus();
    if (!supplierCheck()) txtSupplierCode->setFocus();
}

void frmGLCode::txtSearch_Change()
{
    // Here typing doesn't search; Enter does, through txtSearch_KeyPress.
    if (atSite("GOVRT")) return;
    if (txtSearch->text().isEmpty()) {
        cmdSearch->setEnabled(false);
        return;
    }
    cmdSearch->setEnabled(true);
    cmdSearch_Click();
}

void frmGLCode::txtSearch_KeyPress(int& KeyAscii)
{
    // Other sites search while typing and need neither Enter nor capitals.
    if (!atSite("GOVRT") && !atSite("JUV")) return;
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdSearch_Click();
    } else if (KeyAscii > 0) {
        KeyAscii = QChar(KeyAscii).toUpper().unicode();
    }
}

void frmGLCode::txtSearch_KeyDown(int& KeyCode, int& Shift)
{
    (void)Shift;
    // 40 is the Down key: it enters the list of matches, or searches first if the list isn't open.
    if (KeyCode != 40 || !atSite("JUV")) return;
    if (flexSubList->isVisible()) flexSubList->setFocus();
    else cmdSearch_Click();
}

void frmGLCode::txtSearch_GotFocus()
{
    txtSearch->selectAll();
}

void frmGLCode::txtSearch_LostFocus()
{
    // The list stays when the focus went into it; otherwise it would vanish before a match could
    // be chosen.
    if (QApplication::focusWidget() != flexSubList) hideSubList();
}

void frmGLCode::hideSubList()
{
    flexSubList->hide();
}

void frmGLCode::cmdSearch_Click()
{
    line(100);
    QString text = txtSearch->text().trimmed();
    bool numeric = false;
    // A text that reads as a number may be a barcode and is exchanged for the code it resolves to.
    text.toDouble(&numeric);
    if (numeric) {
        const QString code = ResolveBarcode(text);
        if (code != txtSearch->text()) {
            const QSignalBlocker quiet(txtSearch);   // the box shows the code; the search runs once
            txtSearch->setText(code);
        }
    }
    // Read again because the box may now hold the resolved code, which needn't be a number.
    const QString search = txtSearch->text().trimmed();
    bool numericSearch = false;
    search.toDouble(&numericSearch);
    std::vector<QVariantList> matches;
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        // A number matches the start of the item ID: "12" finds 1205 but not 3012. Folder rows
        // have no item ID and so never match a number. Other text may stand anywhere in the
        // description, in either case.
        const bool match = numericSearch ? flexMSH->TextMatrix(r, colItemID).trimmed().startsWith(search)
                                         : flexMSH->TextMatrix(r, colDescription).trimmed().contains(search, Qt::CaseInsensitive);
        if (match) matches.push_back({flexMSH->TextMatrix(r, colDescription).trimmed(), r});
    }
    flexSubList->gridModel()->reset({QString(), QString()}, std::move(matches));
    const QPoint below = txtSearch->mapTo(this, QPoint(0, txtSearch->height()));
    flexSubList->setGeometry(below.x(), below.y(), std::max(txtSearch->width(), 360), 180);
    flexSubList->setColWidth(0, flexSubList->width() - 24);
    flexSubList->setColWidth(1, 0);
    flexSubList->setColumnHidden(1, true);
    flexSubList->show();
    flexSubList->raise();
    // Keeps the focus in the box, so that the user can go on typing while the matches show.
    txtSearch->setFocus();
}

void frmGLCode::chooseFromSubList()
{
    try {
        const int choice = flexSubList->Row();
        // The exceptions lead to the one message below, for an empty list as well as for a row
        // number the grid no longer has.
        if (choice < 1 || choice >= flexSubList->Rows()) throw std::out_of_range("no match");
        const int r = flexSubList->TextMatrix(choice, 1).toInt();
        if (r < 1 || r >= flexMSH->Rows()) throw std::out_of_range("no row");
        if (flexMSH->TextMatrix(r, colParent) == QLatin1String("F")) {
            // The folder is opened first, as a closed one hides the item that is about to be
            // shown.
            const int g = FindFolderRow(r);
            if (g > 0) FolderCloseOpen(g, true);
        }
        // Also brings back a row that is hidden for another reason, such as a folder without a
        // quantity.
        setRowShown(r, true);
        flexMSH->scrollTo(flexMSH->model()->index(r - 1, colDescription), QAbstractItemView::PositionAtTop);
        flexMSH->setRow(r);
        flexMSH->setCol(colCheck);
        hideSubList();
        txtSearch->setFocus();
        // Acts like a click in the check column set above, so choosing an item that is already
        // checked removes its check.
        flexMSH_Click();
    } catch (const std::exception&) {
        ui::MsgBox(QStringLiteral("Item not found."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    }
}

void frmGLCode::flexSubList_Click()
{
    chooseFromSubList();
}

void frmGLCode::flexSubList_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    chooseFromSubList();
}

void frmGLCode::flexMSH_Click()
{
    const int row = flexMSH->Row();
    if (row < 1 || row >= flexMSH->Rows()) return;
    const int col = flexMSH->Col();
    if (col == colFolder) {
        FolderCloseOpen(row, false);
    } else if (col == colCheck) {
        if (flexMSH->TextMatrix(row, colNoCheck).isEmpty()) {
            // An item with a GL code gets the round mark, one without it the square box.
            const bool brand = leadingValue(flexMSH->TextMatrix(row, colWithGLCode)) != 0 &&
                               flexMSH->TextMatrix(row, colParent) != QLatin1String("T");
            ItemCheck(row, brand ? 2 : 1);
        }
    } else {
        // Clicks in other columns change no check, so the order button needs no update.
        return;
    }
    cmdOrder->setEnabled(TheresChecked());
}

void frmGLCode::flexMSH_KeyDown(int& KeyCode, int& Shift)
{
    (void)Shift;
    // Up from the first row returns to the search box.
    if (KeyCode == 38 && flexMSH->Row() == 1) {
        KeyCode = 0;
        txtSearch->setFocus();
    } else if (KeyCode == 32) {
        KeyCode = 0;
        // Space checks the row from any column: the check column is made current for the click,
        // then the old column comes back.
        const int keep = flexMSH->Col();
        flexMSH->setCol(colCheck);
        flexMSH_Click();
        flexMSH->setCol(keep);
    }
}
