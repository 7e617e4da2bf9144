/*
 * Searches the divisions and hands the chosen one to the window that opened the picker. The opener
 * calls setTarget, puts its text in txtSearch, loads and shows the window and then calls
 * RefreshList; a choice goes back through the callback before the window unloads.
 */
#include "masters/locations/frmDivision.h"

#include "server/procs/masters/LocationProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>
#include <QRegularExpression>

INV_REGISTER_WINDOW(frmDivision)

frmDivision::frmDivision(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The window deletes itself when closed, so an opener should hold it through a guarded
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    grdListing->setSelectionByRow(true);
    grdListing->verticalHeader()->hide();
    grdListing->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmDivision::setTarget(QWidget* owner, Choose choose)
{
    m_owner = owner;
    m_choose = std::move(choose);
}

void frmDivision::RefreshList(int mode)
{
    const db::Rows rows = sp_Inv_DivisionList(modInventory::Connection(), txtSearch->text(), mode);
    grdListing->bind(rows, {QStringLiteral("DivisionID"), QStringLiteral("DivisionName"), QStringLiteral("Status")});
    grdListing->setColWidth(0, ui::FlexGrid::twips(1100));
    grdListing->setColWidth(1, ui::FlexGrid::twips(3000));
    grdListing->setEnabled(!rows.isEmpty());
    // Row 0 holds the captions, so the first division is row 1.
    if (!rows.isEmpty()) grdListing->setRow(1);
}

void frmDivision::DivisionChoose()
{
    if (grdListing->Rows() < 2 || grdListing->Row() < 1) return;
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]+\\s*$"));
    const QString code = grdListing->TextMatrix(grdListing->Row(), 0);
    if (!digits.match(code).hasMatch()) return;
    if (m_owner && m_choose) m_choose(code.trimmed(), grdListing->TextMatrix(grdListing->Row(), 1));
}

void frmDivision::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]+\\s*$"));
    // Text of digits alone searches with mode 2, other text with mode 1: " 12 " takes 2, "12a"
    // takes 1.
    RefreshList(digits.match(txtSearch->text()).hasMatch() ? 2 : 1);
}

void frmDivision::grdListing_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13) return;
    KeyCode = 0;
    cmdSave_Click();
}

void frmDivision::cmdSave_Click()
{
    // The choice is read from the grid, so it comes before the unload. The window closes even when
    // DivisionChoose found nothing to hand over.
    DivisionChoose();
    unload();
}

void frmDivision::cmdCancel_Click()
{
    unload();
}
