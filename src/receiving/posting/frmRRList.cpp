/*
 * Lets the user pick one report of a location, relisting whenever the search box changes.
 * Form_Load copies in the opener's search text and runs the same search; LoadList fills the grid
 * and makes the first row current. OK, or a double click through it, stores that row's record
 * number, Cancel stores "0", and both then unload.
 */
#include "receiving/posting/frmRRList.h"

#include "db/Row.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "startup/modInventory.h"

#include <QHeaderView>
#include <QSignalBlocker>

INV_REGISTER_WINDOW(frmRRList)

using namespace modInventory;

frmRRList::frmRRList(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    fgList->setSelectionByRow(true);
    fgList->setSelectionMode(QAbstractItemView::SingleSelection);
    fgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgList->horizontalHeader()->setStretchLastSection(false);
    wireHandlers();
    useEntryKeys();
}

void frmRRList::Form_Load()
{
    line(100);
    // Closed by its close box, the list answers as Cancel does.
    m_recordNumber = QStringLiteral("0");
    txtLocation->setText(m_locationName);
    {
        // Blocked so that setting the text does not search as well; the call below then loads the
        // list exactly once, also when the search text is empty.
        const QSignalBlocker quiet(txtRRNumber);
        txtRRNumber->setText(m_search);
    }
    line(102);
    txtRRNumber_Change();
}

void frmRRList::txtRRNumber_Change()
{
    LoadList(txtRRNumber->text().trimmed().remove(QLatin1Char('\'')));
}

void frmRRList::LoadList(const QString& Search)
{
    const db::Rows rows = sp_Inv_ListRRForCorrection(Connection(), m_locationId, Search);
    static const QStringList captions{QStringLiteral("RR Number"), QStringLiteral("Supplier Name"), QStringLiteral("Invoice Number"),
                                      QStringLiteral("TransDate"), QStringLiteral("Recordnumber")};
    ui::GridModel* model = fgList->gridModel();
    if (rows.isEmpty()) model->reset(captions, {});
    else fgList->bind(rows, captions);
    model->setFormatter(colDate, [](const QVariant& v) {
        const QDateTime when = db::toDateTime(v);
        return when.isValid() ? when.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    });
    // In twips; the zero width hides the record number, which cmdOK_Click still reads from the
    // grid.
    const int widths[colCount] = {1900, 4000, 1900, 1300, 0};
    for (int col = 0; col < colCount; ++col) fgList->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    cmdOK->setEnabled(!rows.isEmpty());
    if (!rows.isEmpty()) fgList->setCurrentIndex(model->index(0, colRRNumber));
}

void frmRRList::cmdOK_Click()
{
    line(200);
    // Rows counts the heading, so 1 means an empty list. A double click comes here even with OK
    // disabled, hence both tests.
    if (!cmdOK->isEnabled() || fgList->Rows() <= 1) return;
    const int row = fgList->currentIndex().isValid() ? fgList->Row() : 1;
    m_recordNumber = fgList->TextMatrix(row, colRecord).trimmed();
    unload();
}

void frmRRList::fgList_DblClick()
{
    cmdOK_Click();
}

void frmRRList::cmdCancel_Click()
{
    m_recordNumber = QStringLiteral("0");
    unload();
}
