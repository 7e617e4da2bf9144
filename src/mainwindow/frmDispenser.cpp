/*
 * Searches employees in the database, shows them in a two-column grid and keeps the code of the
 * row that is confirmed. Form_Load and each change of the search text run LoadList, which enables
 * the grid and cmdOK only when rows came back; double-click and Enter check that button before
 * they confirm. Down leads from the search box into the grid, and m_topFlag decides when Up leads
 * back.
 */
#include "mainwindow/frmDispenser.h"

#include "server/procs/mainwindow/EmployeeLists.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"

#include <QItemSelectionModel>

INV_REGISTER_WINDOW(frmDispenser)

frmDispenser::frmDispenser(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSHList->setSelectionByRow(true);
    flexMSHList->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSHList->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
    setEscapeButton(cmdCancel);
    // Entering another row ends the top flag.
    connect(flexMSHList, &ui::FlexGrid::RowColChange, this, [this] {
        run(QStringLiteral("flexMSHList_EnterCell"), [this] {
            if (flexMSHList->Row() != 1) m_topFlag = 0;
        });
    });
}

void frmDispenser::Form_Load()
{
    line(100);
    m_code.clear();
    m_topFlag = 0;
    line(102);
    {
        // Setting the text would otherwise set off txtSearch_Change and read the list once more
        // than the LoadList call below.
        QSignalBlocker quiet(txtSearch);
        txtSearch->setText(m_searchString.toUpper());
    }
    line(104);
    LoadList();
    txtSearch->setFocus();
}

void frmDispenser::LoadList()
{
    flexMSHList->setRedraw(false);
    // The heading and one blank line, so that row 1 exists even when nothing is found.
    flexMSHList->setRows(2);
    flexMSHList->setCols(2);
    flexMSHList->Clear();
    flexMSHList->setFormatString(QStringLiteral("<Code |<Name"));
    // A list that cannot be read is said in the error box; the picker stays open with an empty list.
    db::Rows rows;
    const bool read = run(QStringLiteral("LoadList"), [&] {
        line(100);
        const QString text = txtSearch->text();
        rows = m_all ? sp_Inv_ListALLEmployees(modInventory::Connection(), text)
                     : sp_Inv_ListEmployees(modInventory::Connection(), text);
    });
    if (read && !rows.isEmpty()) {
        flexMSHList->bind(rows);
        flexMSHList->setRow(1);
    }
    // A fifth of the list for the code, the rest for the name (the list lies inside the frame's margins).
    const int width = isVisible() ? flexMSHList->viewport()->width() : std::max(200, this->width() - 48);
    // Whole-number division: a width of 503 gives 100 and 400, and the 3 left over fall to the
    // last column, which the constructor set to stretch.
    flexMSHList->setColWidth(0, width / 5);
    flexMSHList->setColWidth(1, width / 5 * 4);
    const bool any = read && !rows.isEmpty();
    flexMSHList->setEnabled(any);
    cmdOK->setEnabled(any);
    modInventory::SetGridFocusColors(*flexMSHList, true);
    flexMSHList->setRedraw(true);
}

void frmDispenser::Form_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 27) {
        KeyAscii = 0;
        cmdCancel->click();
    }
}

void frmDispenser::txtSearch_Change()
{
    line(100);
    LoadList();
}

void frmDispenser::txtSearch_GotFocus()
{
    txtSearch->selectAll();
}

void frmDispenser::txtSearch_KeyPress(int& KeyAscii)
{
    // Typed in capitals; the apostrophe and every other character go into the search as typed.
    const QChar c{char16_t(KeyAscii)};
    if (c.isLower()) KeyAscii = c.toUpper().unicode();
}

void frmDispenser::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // With an empty list the grid is disabled, so the key stays with the search box.
    if (KeyCode == 40 && flexMSHList->isEnabled()) {
        KeyCode = 0;
        flexMSHList->setFocus();
    }
}

void frmDispenser::noteFirstRow()
{
    if (flexMSHList->Row() == 1) m_topFlag = 1;
}

void frmDispenser::flexMSHList_Click()
{
    noteFirstRow();
}

void frmDispenser::flexMSHList_GotFocus()
{
    noteFirstRow();
}

void frmDispenser::flexMSHList_DblClick()
{
    if (cmdOK->isEnabled()) cmdOK->click();
}

void frmDispenser::flexMSHList_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        if (cmdOK->isEnabled()) cmdOK->click();
    }
}

void frmDispenser::flexMSHList_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Coming up from row 2, the first Up only moves to row 1, the second finds the flag at 0 and
    // sets it, and the third goes to the search box. When the list was entered on row 1,
    // noteFirstRow has already set the flag, so a single Up is enough.
    if (KeyCode != 38 && KeyCode != 33) return;
    const bool firstRow = flexMSHList->Row() == 1;
    if (m_topFlag == 1) {
        m_topFlag = 0;
        if (firstRow) {
            KeyCode = 0;
            txtSearch->setFocus();
        }
    } else if (firstRow) {
        m_topFlag = 1;
    }
}

void frmDispenser::cmdOK_Click()
{
    line(100);
    m_code = flexMSHList->TextMatrix(flexMSHList->Row(), 0).trimmed();
    line(102);
    accept();
}

void frmDispenser::cmdCancel_Click()
{
    m_code.clear();
    reject();
}

void frmDispenser::mouseDoubleClickEvent(QMouseEvent* event)
{
    QDialog::mouseDoubleClickEvent(event);
    run(QStringLiteral("Form_DblClick"), [this] {
        if (cmdOK->isEnabled()) cmdOK->click();
    });
}
