/*
 * Finds one section, either directly from strSearch through preSearch or by letting the user pick
 * it from a grid. Form_Load copies strSearch into the search box and lists the matches; a search
 * lists them again. Select copies the current row into SectionID and SectionName before the dialog
 * closes, so the caller reads them afterwards, and only when isOK is True.
 */
#include "masters/buildfile/frmSectionLookUp.h"

#include "mainwindow/SearchIcon.h"
#include "server/procs/masters/CodeTableProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QHeaderView>
#include <cmath>

INV_REGISTER_WINDOW(frmSectionLookUp)

namespace {
// The whole number a text starts with, or -1 (no section has it) when it starts with another.
qint64 leadingID(const QString& text)
{
    const double v = modTools::Val(text);
    // The range is tested before the conversion, as a double too large for the integer type has no
    // defined result. 12 gives 12, while 12.5, -3 and 2147483648 give -1.
    return v >= 0 && v < 2147483648.0 && std::floor(v) == v ? qint64(v) : -1;
}
// The grid's columns after the blank first one.
constexpr int kID = 1;
constexpr int kName = 2;
} // namespace

frmSectionLookUp::frmSectionLookUp(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdSearch->setIcon(searchIcon(this));
    fgGrid->setSelectionByRow(true);
    fgGrid->verticalHeader()->hide();
    fgGrid->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
    setEscapeButton(cmdOptions_0);   // Cancel
}

bool frmSectionLookUp::preSearch()
{
    // Works from strSearch alone, without the search box or the grid. isOK is not touched, so the
    // return value is the answer here.
    const auto row = sp_Inv_FindSection(modInventory::Connection(), leadingID(strSearch));
    SectionID = row ? row->text(QStringLiteral("ID")) : QString();
    SectionName = row ? row->text(QStringLiteral("SectionName")) : QString();
    return row.has_value();
}

void frmSectionLookUp::Form_Load()
{
    line(100);
    // Reset on each load, so that leaving by any way but Select reads as no choice. SectionID and
    // SectionName may still hold earlier values.
    isOK = false;
    txtSearch->setText(strSearch);
    line(102);
    LoadList();
}

void frmSectionLookUp::LoadList()
{
    QString text = txtSearch->text();
    // Removed before the number is read, so "'12" also finds ID 12. The box itself keeps what was
    // typed.
    text.remove(QLatin1Char('\''));
    db::Rows rows = sp_Inv_ListSections(modInventory::Connection(), text, leadingID(text));
    m_hasRows = !rows.isEmpty();
    // A narrow blank column before the section's columns.
    db::Table table;
    // The empty value put before each row moves the ID to column 1 and the name to column 2, which
    // is what kID and kName rely on.
    for (const db::Row& r : rows) table.appendRow(QVariantList{QVariant()} + r.values());
    fgGrid->bind(std::move(table), {QString(), QStringLiteral("ID"), QStringLiteral("Section Name"), QStringLiteral("isActive")});
    fgGrid->setFixedCols(1);
    fgGrid->setColWidth(0, ui::FlexGrid::twips(200));
    fgGrid->setColWidth(kID, ui::FlexGrid::twips(900));
    fgGrid->setColWidth(kName, ui::FlexGrid::twips(3000));
    fgGrid->setEnabled(m_hasRows);
    fgGrid->setRow(1);
    fgGrid->setCol(kID);
}

void frmSectionLookUp::cmdSearch_Click()
{
    LoadList();
    // A list without rows is disabled and cannot take the focus.
    if (m_hasRows) fgGrid->setFocus();
}

void frmSectionLookUp::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        // An empty list has one empty line: choosing it gives no section.
        isOK = true;
        // Read before accept() ends the dialog. As an empty line can be chosen, isOK alone does
        // not prove that SectionID holds an ID.
        SectionID = fgGrid->TextMatrix(fgGrid->Row(), kID);
        SectionName = fgGrid->TextMatrix(fgGrid->Row(), kName);
        accept();
    } else {
        reject();
    }
}

void frmSectionLookUp::fgGrid_DblClick()
{
    cmdOptions_Click(1);
}

void frmSectionLookUp::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdSearch_Click();
    }
}
