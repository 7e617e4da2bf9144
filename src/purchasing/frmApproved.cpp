/*
 * Shows the five signatories of one purchase order and saves them. An index stands for the same
 * signatory in the boxes, buttons, labels and kColumns. m_record must be set before Form_Load,
 * which reads by it, and OK writes by it. A lookup only fills a box and its label; the database is
 * written in cmdOK_Click alone.
 */
#include "purchasing/frmApproved.h"

#include "purchasing/POWindows.h"
#include "records/clsEmployee.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QLineEdit>

INV_REGISTER_WINDOW(frmApproved)

namespace {
// For each signatory the ID column, then the name column, in the order in which cmdOK_Click passes
// the IDs on.
const char* const kColumns[5][2] = {{"PreparedBy", "Prepared"},
                                    {"RequestedBy", "Requested"},
                                    {"CheckedBy", "Checked"},
                                    {"ApprovedBy", "Approved"},
                                    {"RecommendedBy", "Recommended"}};
} // namespace

frmApproved::frmApproved(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtByID[0] = txtByID_0, txtByID[1] = txtByID_1, txtByID[2] = txtByID_2, txtByID[3] = txtByID_3, txtByID[4] = txtByID_4;
    cmdBy[0] = cmdBy_0, cmdBy[1] = cmdBy_1, cmdBy[2] = cmdBy_2, cmdBy[3] = cmdBy_3, cmdBy[4] = cmdBy_4;
    lblBy[0] = lblBy_0, lblBy[1] = lblBy_1, lblBy[2] = lblBy_2, lblBy[3] = lblBy_3, lblBy[4] = lblBy_4;
    // The dialog's only keys: Enter in an ID box looks the employee up (and moves on when found).
    // Letters stay as typed and no other box moves on with Enter.
    wireHandlers();
}

void frmApproved::Form_Load()
{
    line(100);
    Fill_Data();
}

void frmApproved::Fill_Data()
{
    // Without a stored row the boxes and labels are emptied.
    const auto row = sp_Inv_GetDataSignedBy(modInventory::Connection(), m_record);
    for (int i = 0; i < 5; ++i) {
        txtByID[i]->setText(row ? row->text(QLatin1String(kColumns[i][0])) : QString());
        lblBy[i]->setText(row ? row->text(QLatin1String(kColumns[i][1])) : QString());
    }
}

void frmApproved::cmdBy_Click(int Index)
{
    line(100);
    if (Index < 0 || Index > 4) return;
    const QString typed = txtByID[Index]->text().trimmed();
    const poentry::EmployeeChoice e = poentry::findEmployee(typed, typed);
    line(102);
    // When nobody was found, the box and label are emptied unless e.chosen is set; then both stay
    // as they were. The focus is not moved on in either case.
    if (!e.found) {
        if (!e.chosen) {
            txtByID[Index]->clear();
            lblBy[Index]->clear();
        }
        return;
    }
    txtByID[Index]->setText(e.ID);
    lblBy[Index]->setText(e.Name);
    if (Index < 4) txtByID[Index + 1]->setFocus();
    else cmdOK->setFocus();
}

void frmApproved::txtByID_KeyPress(int Index, int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdBy_Click(Index);
}

void frmApproved::cmdOK_Click()
{
    line(100);
    // Only employees on file are written; an empty box clears its signatory.
    QString ids[5];
    // The first unknown ID ends the save with the focus in its box. Nothing is written then,
    // because the transaction opens only after the loop.
    for (int i = 0; i < 5; ++i) {
        ids[i] = txtByID[i]->text().trimmed();
        if (ids[i].isEmpty()) continue;
        if (!modInventory::gclsEmployee.Search(ids[i])) {
            ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            txtByID[i]->setFocus();
            return;
        }
        // The name is that of the latest Search, so it must be read before the next one.
        lblBy[i]->setText(modInventory::gclsEmployee.CompleteName);
    }
    line(102);
    db::Connection& c = modInventory::Connection();
    db::Transaction t(c);
    sp_Inv_SaveSignatories(c, m_record, ids[0], ids[1], ids[2], ids[3], ids[4]);
    t.commit();
    accept();
}
