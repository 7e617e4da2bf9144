/*
 * Drives the batch price windows: a shared base loads, marks, posts and prints, while its two
 * subclasses supply the side, texts, widths and report templates through virtual calls. Form_Load
 * fills the location list and computes the proposal once; a change to another valid location
 * computes it again. The location ID held in the combo's Tag feeds the computation, the mark-all
 * buttons and the printing, so it has to be set before LoadProposedPrices runs. The user's choices
 * live in the grid's mark column until PostPriceUpdate collects them. A successful posting closes
 * the window; a failed one leaves it open.
 */
#include "pricing/frmUpdateSellingPrice.h"

#include "AppError.h"
#include "pricing/BatchPriceUpdate.h"
#include "pricing/PricingInput.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"
#include "reporting/StartupWindows.h"
#include "report/Report.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <utility>

INV_REGISTER_WINDOW(frmUpdateSellingPrice)
INV_REGISTER_WINDOW(frmUpdateHMOSellingPrice)

namespace {
// This second window name needs its own factory because it is the same class built with another
// constructor argument. The bool exists so that the lambda runs during static initialisation.
const bool olderRegistered = [] {
    ui::windows::add(QStringLiteral("frmUpdateSellingPriceOld"),
                     [] { return static_cast<QWidget*>(new frmUpdateSellingPrice(nullptr, frmUpdateSellingPrice::Form::Older)); });
    return true;
}();
} // namespace

using namespace modInventory;
using sellingprice::Side;

namespace {

// The three backgrounds serve both colour() and the legend swatches, so a change here keeps the
// rows and the legend in step.
const QColor kExcludedNoMarkup(255, 192, 192);
const QColor kExcluded(192, 255, 192);
const QColor kNoMarkup(192, 192, 255);
const QColor kWithVAT(0, 0, 255);
const QColor kSupplyFormula(192, 0, 192);

void paintSwatch(QLabel* swatch, const QColor& colour)
{
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

} // namespace

// Does only what is the same for both subclasses. A virtual call from a base constructor does not
// reach the overrides, so the caption, the headings and prepare() wait for Form_Load.
BatchPriceWindow::BatchPriceWindow(QWidget* parent, const QString& name) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    setObjectName(name);
    paintSwatch(shpExcludedNoMarkup, kExcludedNoMarkup);
    paintSwatch(shpExcluded, kExcluded);
    paintSwatch(shpNoMarkup, kNoMarkup);
    grdItems->setSelectionByRow(true);
    grdItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItems->setCols(colCount);
    for (int col : {colListCost, colAveCost, colOldPrice, colNewPrice, colCurrent})
        grdItems->gridModel()->setFormatter(col, pricing::moneyText);
    wireHandlers();
}

void BatchPriceWindow::Form_Load()
{
    line(100);
    prepare();
    setWindowTitle(caption());
    // cboLocation_Change returns at once while this is set, so a selection made during the fill
    // starts no computation.
    m_loading = true;
    LoadLocation(*cboLocation, false, true, false, false, true);
    m_loading = false;
    line(102);
    QString id;
    bool stockRoom = false;
    // A preselection that does not validate leaves Tag untouched; if Tag is empty, the load below
    // shows an empty, disabled grid.
    if (ValidateLocation(cboLocation->Text(), id, stockRoom, true)) cboLocation->setTag(id);
    LocationID = cboLocation->Tag();
    // One computation when the window opens: the preselection above ran none.
    LoadProposedPrices();
}

// Places the window at its first showing only, so that hiding and showing it again leaves it where
// the user moved it. This cannot be done in the constructor, because the MDI sub-window becomes
// the parent only after the widget has been added to the MDI area. One offset serves for both left
// and top.
void BatchPriceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed) return;
    m_placed = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const int at = ui::FlexGrid::twips(placedAt());
        sub->move(at, at);
    }
}

// Recomputes only when the text resolves to a location other than the one in Tag, which spares a
// repeated computation for the same place. Text that does not resolve clears Tag and LocationID,
// so a return to the former location afterwards computes afresh.
void BatchPriceWindow::cboLocation_Change()
{
    if (m_loading) return;
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->Text(), id, stockRoom, true)) {
        cboLocation->setTag(QString());
        LocationID.clear();
        return;
    }
    LocationID = id;
    if (id == cboLocation->Tag()) return;
    cboLocation->setTag(id);
    line(102);
    LoadProposedPrices();
}

// Sets Cancel when the text is no valid location. It stores the ID but loads no prices; loading is
// left to cboLocation_Change.
void BatchPriceWindow::cboLocation_Validate(bool& Cancel)
{
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->Text(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
    LocationID = id;
}

// Computes the proposal for the location in Tag and rebuilds the grid from it. An empty Tag skips
// the computation and takes the same path as an empty result. Redrawing is held off from the
// binding to the end of the colouring, so the user does not see half-dressed rows.
void BatchPriceWindow::LoadProposedPrices()
{
    ui::WaitCursor busy;
    const QString location = cboLocation->Tag();
    db::Rows rows;
    if (!location.isEmpty()) {
        const auto compute = [&] {
            // PostPriceUpdate passes the same family, side and session key to post(), so the two
            // calls have to keep agreeing on them.
            rows = pricing::computeAndLoad(Connection(), family(), side(), location, report::sessionKey(), computesEveryLocation());
        };
        // The lambda fills rows by reference and rows is read right after, so Run must not return
        // before the computation is done.
        if (computesUnderBusyWindow()) frmAnimate::Run(compute);
        else compute();
    }
    grdItems->setRedraw(false);
    // Without a result the grid still gets its full set of columns and one blank row under the
    // heading, so that row 1 exists for the cursor.
    if (rows.isEmpty()) {
        grdItems->bind(db::Rows());
        grdItems->setCols(colCount);
        grdItems->setRows(2);
        grdItems->setRow(1);
    } else {
        grdItems->bind(rows);
    }
    // The enabled state doubles as the sign that real rows are listed. The blank row would pass a
    // test on the row count, which is why the marking, colouring and posting code tests
    // isEnabled() instead.
    grdItems->setEnabled(!rows.isEmpty());
    cmdUpdate->setEnabled(!rows.isEmpty());
    cmdPrint->setEnabled(!rows.isEmpty());
    grdItems->setFormatString(headings());
    const QList<int> w = widths();
    // Bounded by the width list and by the grid, because a bound result brings its own number of
    // columns.
    for (int c = 0; c < w.size() && c < grdItems->Cols(); ++c) pricing::setColumnWidth(*grdItems, c, w.at(c));
    colour();
    grdItems->setRedraw(true);
}

// The legend's colours, after every load: background by exclusion code (ColorExcludedLocation),
// font by VAT and formula (ColorWithVAT, ColorSupplyFormula).
void BatchPriceWindow::colour()
{
    const int rows = grdItems->Rows();
    if (!grdItems->isEnabled()) return;
    for (int r = 1; r < rows; ++r) {
        const QString code = grdItems->TextMatrix(r, colExclude);
        // Any other code, a blank included, gives an invalid QColor, which the loop below takes as
        // leaving the background alone.
        const QColor back = code == QLatin1String("1") ? kExcludedNoMarkup
            : code == QLatin1String("2")               ? kExcluded
            : code == QLatin1String("3")               ? kNoMarkup
                                                       : QColor();
        const bool supply = grdItems->TextMatrix(r, colSupply) == QLatin1String("Y");
        // The supply formula wins over VAT, and VAT colouring needs an explicit "N". With a VAT
        // value of 12, a row with "N" turns blue, one with "Y" gets the supply colour, and one
        // with a blank stays plain.
        const bool vat = !supply && grdItems->CellValue(r, colVAT).toDouble() > 0 && grdItems->TextMatrix(r, colSupply) == QLatin1String("N");
        // Starts at 1 so that the mark column keeps its plain look.
        for (int c = 1; c < grdItems->Cols(); ++c) {
            if (back.isValid()) grdItems->setCellBackColor(r, c, back);
            if (supply || vat) {
                grdItems->setCellFontBold(r, c, true);
                grdItems->setCellForeColor(r, c, supply ? kSupplyFormula : kWithVAT);
            }
        }
    }
    grdItems->setRow(1);
    grdItems->setCol(0);
}

// Marks the current row and moves down one, so a run of keys marks a run of rows. Lower case
// counts as upper case. KeyAscii is cleared for every key, also for those that are then ignored.
void BatchPriceWindow::grdItems_KeyPress(int& KeyAscii)
{
    const QString key = QString(QChar(KeyAscii)).toUpper();
    KeyAscii = 0;
    if (key != QLatin1String("Y") && key != QLatin1String("N") && key != QLatin1String("D")) return;
    if (!grdItems->isEnabled()) return;
    const int row = grdItems->Row();
    if (row < 1) return;
    grdItems->setTextMatrix(row, colMark, key);
    if (row < grdItems->Rows() - 1) {
        // Moving from row 19 to row 20 makes row 3 the top one; up to row 17 the scroll position
        // is left alone.
        grdItems->setRow(row + 1);
        // Seventeen rows stay in sight above the current one.
        if (row + 1 > 17) grdItems->setTopRow(row + 1 - 17);
    }
}

// Switches "Y" to "N" and anything else to "Y", so a "D" or a blank also becomes "Y". A "D" cannot
// be set this way, only with the key.
void BatchPriceWindow::grdItems_DblClick()
{
    if (!grdItems->isEnabled()) return;
    const int row = grdItems->Row();
    if (row < 1) return;
    grdItems->setTextMatrix(row, colMark, grdItems->TextMatrix(row, colMark) == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
}

// Touches only rows whose own location ID equals the combo's; rows of another location, should the
// list hold any, keep their marks. A "D" on a matching row is overwritten.
void BatchPriceWindow::markAll(const QString& mark)
{
    if (!grdItems->isEnabled()) return;
    const QString location = cboLocation->Tag();
    for (int r = 1; r < grdItems->Rows(); ++r)
        if (grdItems->TextMatrix(r, colLocationID) == location) grdItems->setTextMatrix(r, colMark, mark);
}

void BatchPriceWindow::cmdExclude_Click()
{
    markAll(QStringLiteral("N"));
}

void BatchPriceWindow::cmdInclude_Click()
{
    markAll(QStringLiteral("Y"));
}

// A refusal, an empty selection or a failed posting returns early and keeps the window open. After
// a posting the window closes whether or not the proof list is printed.
void BatchPriceWindow::cmdUpdate_Click()
{
    line(100);
    if (ui::MsgBox(updateQuestion(), ui::Buttons::YesNo, ui::Icon::Exclamation) != ui::Answer::Yes) return;
    line(102);
    if (!PostPriceUpdate()) return;
    line(104);
    if (ui::MsgBox(QStringLiteral("Price update completed. Do you want to print prooflist?"), ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Answer::Yes) {
        // Read once, so that both ends of the date range are the same day even around midnight.
        const QDate today = QDate::currentDate();
        PrintPriceIncreaseProofList(cboLocation->Tag(), side() == Side::Out ? QStringLiteral("O") : QStringLiteral("I"), today, today,
                                    proofListDisplay());
    }
    unload();
}

// Returns true only when the posting went through, which is the caller's signal to offer the proof
// list and close. Each entry carries the location ID of its own row, not the combo's. Rows marked
// "N" or not marked are not sent.
bool BatchPriceWindow::PostPriceUpdate()
{
    QList<sellingprice::OutboxRow> rows;
    for (int r = 1; r < grdItems->Rows(); ++r) {
        const QString mark = grdItems->TextMatrix(r, colMark);
        if (mark == QLatin1String("Y") || mark == QLatin1String("D"))
            rows.append({grdItems->TextMatrix(r, colLocationID), grdItems->TextMatrix(r, colCode), mark});
    }
    if (rows.isEmpty() || !grdItems->isEnabled()) {
        sayNothingToUpdate();
        return false;
    }
    int changed = 0;
    try {
        // Declared inside the try block, so the wait cursor is gone before the handler shows its
        // message.
        ui::WaitCursor busy;
        // The changes are recorded with the user in the price-change history; no user-log line.
        changed = pricing::post(Connection(), family(), side(), gstrUserID, report::sessionKey(), rows, QString());
    } catch (const AppError& e) {
        // The posting's transaction has rolled back: nothing is posted, the marks stay.
        sayPostingFailed(e.description());
        return false;
    }
    // Rows passed over are no failure: the user is told their number and the method still returns
    // true.
    if (changed > 0)
        modErrorHandling::ShowInfo(QStringLiteral("%1 prices changed since the list was computed and were left as they are.").arg(changed));
    return true;
}

void BatchPriceWindow::cmdPrint_Click()
{
    line(100);
    const QString location = cboLocation->Tag();
    {
        // The enclosing block ends the wait cursor before the viewer opens.
        ui::WaitCursor busy;
        OpenMainReport(modTools::GetReportPath(printTemplate()), QVariantList{location, location});
    }
    line(102);
    ShowReportViewer(false, printCaption());
}

void BatchPriceWindow::cmdCancel_Click()
{
    unload();
}

// ---------------------------------------------------------------- regular prices

frmUpdateSellingPrice::frmUpdateSellingPrice(QWidget* parent, Form form)
    : BatchPriceWindow(parent, form == Form::Older ? QStringLiteral("frmUpdateSellingPriceOld") : QStringLiteral("frmUpdateSellingPrice")),
      m_form(form)
{
}

// The busy window shows while the proposal is computed, save at GOVRT; the older form shows it
// at every site.
bool frmUpdateSellingPrice::computesUnderBusyWindow() const
{
    return m_form == Form::Older || gstrClientName != QLatin1String("GOVRT");
}

QString frmUpdateSellingPrice::proofListDisplay() const
{
    return m_form == Form::Older ? cboLocation->Text() : QStringLiteral("");
}

// Evaluated afresh at each call, so UpdateInOut has to be set before Form_Load and stay the same
// while the window is open; otherwise the posting would name another side than the one listed.
Side frmUpdateSellingPrice::side() const
{
    return UpdateInOut == QLatin1String("OUT") ? Side::Out : Side::In;
}

void frmUpdateSellingPrice::prepare()
{
    Frame2->setTitle(QString());
    lblOutPatient->setText(QStringLiteral("List of Items Subject for Price Increase:"));
}

QString frmUpdateSellingPrice::caption() const
{
    return side() == Side::Out ? QStringLiteral("Update Selling Price - Out Patient") : QStringLiteral("Update Selling Price - In Patient");
}

// Names the first eleven columns in the order of the column enum. A column inserted there needs
// its place here and in widths() as well.
QString frmUpdateSellingPrice::headings() const
{
    return QStringLiteral("Update |< Code | Product Name & Description | List Cost | Packing | Ave.Cost |  Markup | Old Price | New Price "
                          "| Current OPP | Location ");
}

// One entry for each of the fifteen columns. The 0 at index 12 gives the exclusion code no width;
// colour() still reads it.
QList<int> frmUpdateSellingPrice::widths() const
{
    return {700, 700, 3800, 900, 900, 900, 900, 1000, 1000, 1200, 2000, 500, 0, 500, 500};
}

int frmUpdateSellingPrice::placedAt() const
{
    return side() == Side::Out ? 30 : 100;
}

QString frmUpdateSellingPrice::printTemplate() const
{
    return side() == Side::Out ? QStringLiteral("rptPriceIncrease.rpt") : QStringLiteral("rptPriceIncreaseIN.rpt");
}

QString frmUpdateSellingPrice::printCaption() const
{
    return QStringLiteral("Selling Price Update");
}

QString frmUpdateSellingPrice::updateQuestion() const
{
    return QStringLiteral("Are  you sure you want to update selling price now?");
}

void frmUpdateSellingPrice::sayNothingToUpdate() const
{
    ui::MsgBox(QStringLiteral("No item to update..."), ui::Buttons::OK, ui::Icon::None);
}

void frmUpdateSellingPrice::sayPostingFailed(const QString& description) const
{
    ui::MsgBox(description, ui::Buttons::OK, ui::Icon::None);
}

// ---------------------------------------------------------------- HMO prices

frmUpdateHMOSellingPrice::frmUpdateHMOSellingPrice(QWidget* parent) : BatchPriceWindow(parent, QStringLiteral("frmUpdateHMOSellingPrice")) {}

// The fallback is the opposite of the regular window's: an unset InOrOut means out-patient here,
// while an unset UpdateInOut means in-patient there.
Side frmUpdateHMOSellingPrice::side() const
{
    return InOrOut == QLatin1String("I") ? Side::In : Side::Out;
}

void frmUpdateHMOSellingPrice::prepare()
{
    Label1->setText(QStringLiteral("Location"));
    lblOutPatient->hide();
    Label2->setText(QStringLiteral("Guideline: Use arrow keys to scroll up/down. Press 'Y' to update /  'N' to ignore / 'D' to delete."));
    Frame1->setTitle(QStringLiteral("Legend"));
    frmFont->setTitle(QStringLiteral("Font Color"));
    Label3->setText(QStringLiteral("Excluded in Price Update and  No Markup Rate"));
    // This legend reads from top to bottom, each colour beside its words.
    const std::pair<QWidget*, QWidget*> legend[] = {{shpExcludedNoMarkup, Label3}, {shpExcluded, Label4}, {shpNoMarkup, Label5}};
    // Both windows share one designer form, so the legend is rearranged at run time; each widget
    // leaves its old cell before it is added at the new one.
    for (int row = 0; row < 3; ++row) {
        gridColours->removeWidget(legend[row].first);
        gridColours->removeWidget(legend[row].second);
        gridColours->addWidget(legend[row].first, row, 0);
        gridColours->addWidget(legend[row].second, row, 1);
    }
}

QString frmUpdateHMOSellingPrice::caption() const
{
    return side() == Side::In ? QStringLiteral("Update HMO Selling Price - In Patient") : QStringLiteral("Update HMO Selling Price - Out Patient");
}

QString frmUpdateHMOSellingPrice::headings() const
{
    return side() == Side::In
        ? QStringLiteral("Update | Code | Product Name & Description | List Cost | Packing | Ave.Cost | OP Markup | Old Price | New Price | Current IPP ")
        : QStringLiteral("Update | Code | Product Name & Description | List Cost | Packing | Ave.Cost | IP Markup | Old Price | New Price | Current OPP ");
}

// The five zeros at the end give no width to the location, its ID and the three codes. The columns
// must stay in the grid, because marking and posting read the ID and colour() reads the codes.
QList<int> frmUpdateHMOSellingPrice::widths() const
{
    return {800, 1100, 3800, 1300, 1100, 1300, 1300, 1300, 1300, 1300, 0, 0, 0, 0, 0};
}

int frmUpdateHMOSellingPrice::placedAt() const
{
    return 10;
}

QString frmUpdateHMOSellingPrice::printTemplate() const
{
    return side() == Side::In ? QStringLiteral("rptPriceIncreaseIN_HMO.rpt") : QStringLiteral("rptPriceIncrease_HMO.rpt");
}

QString frmUpdateHMOSellingPrice::printCaption() const
{
    return QStringLiteral("HMO Selling Price Update");
}

QString frmUpdateHMOSellingPrice::updateQuestion() const
{
    return QStringLiteral("Are you sure you want to update selling prices?");
}

void frmUpdateHMOSellingPrice::sayNothingToUpdate() const
{
    modErrorHandling::ShowInfo(QStringLiteral("No item to update. Check Item list."));
}

void frmUpdateHMOSellingPrice::sayPostingFailed(const QString& description) const
{
    modErrorHandling::ShowError(description);
}
