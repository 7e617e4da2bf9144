/*
 * Runs one query from four inputs (location, start date, end date, search text) and shows the
 * result as coloured rows. Changes of location or date run it at once, while search text waits for
 * Enter or the search button. The location's Tag holds the id last accepted by ValidateLocation,
 * and both the query and the printout use that id rather than the text in the box. While m_loading
 * is set, the change handlers do nothing, so that filling the controls does not start queries.
 */
#include "purchasing/frmPRQuery.h"

#include "purchasing/PurchasingSupport.h"
#include "reporting/ReportServices.h"
#include "server/procs/purchasing/PRQueryProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmPRQuery)

using namespace modInventory;

namespace {
// The grid columns in display order; the captions, the cells of each line and the widths in
// query() must all follow it.
enum { colRIV, colItem, colDate, colQty, colPO, colBackOrder, colPODate, colSupplier, colReceived, colCompleted, colCount };
}

frmPRQuery::frmPRQuery(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    purchasing::paintSwatch(shpNoPO, Qt::white);
    purchasing::paintSwatch(shpWithPO, purchasing::colours::LightGreen);
    purchasing::paintSwatch(shpBackOrder, purchasing::colours::Cyan);
    purchasing::paintSwatch(shpComplete, purchasing::colours::Pink);
    grdDetails->setSelectionByRow(true);
    grdDetails->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmPRQuery::Form_Load()
{
    line(100);
    // Setting the dates and filling the location list can fire the change handlers; the flag holds
    // them back until the single query at the end of the load.
    m_loading = true;
    // The dates first: the location's preselection runs the query.
    dpStart->setDate(gdteServerDate.date());
    dpEnd->setDate(gdteServerDate.date());
    dpStart->setMaximumDate(gdteServerDate.date());
    line(102);
    LoadLocation(*cboLocation, true, true, true);
    m_loading = false;
    line(104);
    QString id;
    bool stockRoom = false;
    // The handler was held back during the load, so the preselected location's id is stored here,
    // before the query reads it from the Tag.
    if (ValidateLocation(cboLocation->Text(), id, stockRoom, true)) cboLocation->setTag(id);
    query(false);
}

void frmPRQuery::cboLocation_Change()
{
    if (m_loading) return;
    QString id;
    bool stockRoom = false;
    // A name that is no active location, or one the user may not see, leaves the query as it was.
    if (!ValidateLocation(cboLocation->Text(), id, stockRoom, true)) return;
    // The same location chosen again has the same id and needs no new query.
    if (id == cboLocation->Tag()) return;
    cboLocation->setTag(id);
    query(false);
}

void frmPRQuery::dpStart_Change()
{
    if (!m_loading) query(false);
}

void frmPRQuery::dpEnd_Change()
{
    if (!m_loading) query(false);
}

void frmPRQuery::txtSearch_GotFocus()
{
    txtSearch->selectAll();
}

void frmPRQuery::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 13) {
        // Zeroing the code marks the key as used up; Enter searches and the down arrow moves on to
        // the result rows.
        KeyCode = 0;
        query(true);
    } else if (KeyCode == Qt::Key_Down || KeyCode == 40) {
        KeyCode = 0;
        grdDetails->setFocus();
    }
}

void frmPRQuery::txtSearch_KeyPress(int& KeyAscii)
{
    // Typed letters become capitals, so 97 (a) turns into 65 (A); Enter is passed through
    // unchanged.
    if (KeyAscii > 0 && KeyAscii != 13) KeyAscii = QChar(KeyAscii).toUpper().unicode();
}

void frmPRQuery::cmdSearch_Click()
{
    query(true);
}

void frmPRQuery::query(bool asked)
{
    line(100);
    (void)asked;
    ui::WaitCursor busy;
    const db::Rows rows = sp_Inv_PRQuery(Connection(), cboLocation->Tag(), dpStart->date(), dpEnd->date(), txtSearch->text());
    line(102);
    const QStringList captions{QStringLiteral("RIV #"), QStringLiteral("Item"), QStringLiteral("RIV Date"), QStringLiteral("Qty"),
                               QStringLiteral("PO #"), QStringLiteral("Back Order"), QStringLiteral("PO Date"), QStringLiteral("Supplier"),
                               QStringLiteral("Received"), QStringLiteral("Completed")};
    const QString date = QStringLiteral("MM/dd/yyyy");
    // A null gives an empty cell and a zero gives "0". The colouring below depends on that
    // difference, since it tests the back order cell for being empty. Up to 15 significant digits
    // are kept without trailing zeros: 12.50 shows as 12.5.
    auto number = [](const db::Row& r, const char* column) {
        return r.isNull(QLatin1String(column)) ? QString() : QString::number(r.number(QLatin1String(column)), 'g', 15);
    };
    std::vector<QVariantList> lines;
    for (const db::Row& r : rows)
        lines.push_back({r.text(QStringLiteral("RIV #")), r.text(QStringLiteral("Item")), r.date(QStringLiteral("RIV Date")).toString(date),
                         number(r, "Qty"), r.text(QStringLiteral("PO #")), number(r, "Back Order"),
                         r.date(QStringLiteral("PO Date")).toString(date), r.text(QStringLiteral("Supplier")), number(r, "Received"),
                         r.text(QStringLiteral("Completed"))});
    ui::GridModel* model = grdDetails->gridModel();
    // Redrawing is off until rows, colours, alignment and widths are all set, and must be turned
    // on again at the end.
    grdDetails->setRedraw(false);
    model->reset(captions, std::move(lines));
    // Colours: ordered, then complete, then (elsewhere than one site) a back order, each painting
    // over the one before.
    const bool govrt = gstrClientName == QLatin1String("GOVRT");
    for (int i = 0; i < model->rowCount(); ++i) {
        // For GOVRT the PO date shows that a line was ordered; elsewhere any back order figure
        // does, even 0. So elsewhere a line with back order "0" is green, turns pink once
        // Completed is filled, and with back order "5" ends up cyan even if Completed is filled.
        // An empty back order and an empty Completed leave the row uncoloured.
        const QString ordered = model->value(i, govrt ? colPODate : colBackOrder).toString();
        QColor colour;
        if (!ordered.isEmpty()) colour = purchasing::colours::LightGreen;
        if (!model->value(i, colCompleted).toString().isEmpty()) colour = purchasing::colours::Pink;
        if (!govrt && modTools::Val(model->value(i, colBackOrder).toString()) > 0) colour = purchasing::colours::Cyan;
        if (colour.isValid()) model->setRowBackColor(i, colour);
    }
    for (int c : {int(colQty), int(colBackOrder), int(colReceived)}) {
        model->setAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        model->setHeaderAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    const int widths[colCount] = {1300, 3600, 1200, 900, 1300, 1300, 1200, 3000, 1100, 1300};
    for (int c = 0; c < colCount; ++c) grdDetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // Model rows start at 0 without the heading, so this selects the first line found.
    if (model->rowCount() > 0) grdDetails->setCurrentIndex(model->index(0, 0));
    grdDetails->setRedraw(true);
}

void frmPRQuery::cmdPrint_Click()
{
    line(100);
    // The values are read from the controls now, so search text typed but not yet searched for
    // already narrows the printout.
    QVariantList params{cboLocation->Tag().trimmed(), dpStart->date(), dpEnd->date(), txtSearch->text().trimmed(), cboLocation->Text()};
    OpenMainReport(modTools::GetReportPath(QStringLiteral("PRQueryReport.rpt")), params);
    line(102);
    ShowReportViewer(false, QStringLiteral("PR Query"));
}

void frmPRQuery::cmdClose_Click()
{
    unload();
}
