/*
 * Lists locations in a grid and returns the picked row's ID and name in two string members.
 * Form_Load clears both before it fills the grid, and the load puts the cursor on the first row,
 * so OK pressed at once takes that location. A double-click goes through the same method as OK.
 */
#include "purchasing/procurementplans/frmROLocations.h"

#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmROLocations)

frmROLocations::frmROLocations(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    fgROLocations->setSelectionByRow(true);
    fgROLocations->setSelectionMode(QAbstractItemView::SingleSelection);
    fgROLocations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgROLocations->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmROLocations::Form_Load()
{
    line(100);
    LocId.clear();
    locName.clear();
    LoadLocations();
}

void frmROLocations::LoadLocations()
{
    std::vector<QVariantList> rows;
    for (const db::Row& r : sp_Inv_ListROLocations(modInventory::Connection()))
        rows.push_back({QString(), r.text(QStringLiteral("LocationID")), r.text(QStringLiteral("Location")), r.text(QStringLiteral("# of Items"))});
    fgROLocations->gridModel()->reset({QStringLiteral("*"), QStringLiteral("Location ID"), QStringLiteral("Location Name"), QStringLiteral("# of Items")},
                                      std::move(rows));
    fgROLocations->setFixedCols(1);
    // One width in twips for each of the four columns; a column added to the reset above needs an
    // entry here and a higher loop bound.
    const int widths[] = {250, 1200, 4500, 1000};
    for (int c = 0; c < 4; ++c) fgROLocations->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    if (fgROLocations->Rows() > 1) fgROLocations->setRow(1);
}

void frmROLocations::cmdOK_Click()
{
    const int r = fgROLocations->Row();
    // Row 0 is the header. With no row chosen the dialog is still accepted and LocId stays empty,
    // so the caller has to test LocId.
    if (r >= 1 && r < fgROLocations->Rows()) {
        LocId = fgROLocations->TextMatrix(r, 1);
        locName = fgROLocations->TextMatrix(r, 2);
    }
    accept();
}

void frmROLocations::fgROLocations_DblClick()
{
    cmdOK_Click();
}
