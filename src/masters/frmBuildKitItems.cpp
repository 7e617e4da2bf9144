/*
 * Maintains the components of a kit in a dialog with a list tab and an edit tab. Choosing a kit
 * type looks up the item that carries it; that item's code, m_kitItem, then keys the list, the
 * component look-up and the save. Picking a row puts its code in mstrItemID and switches tabs, and
 * the tab handler loads the entry. A successful save rebuilds the list, which brings the list tab
 * back to the front.
 */
#include "masters/frmBuildKitItems.h"

#include "masters/RecordSaves.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/masters/KitProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmBuildKitItems)

using namespace modInventory;

namespace {

constexpr int kListTab = 0;
constexpr int kEditTab = 1;

struct ListColumn {
    const char* caption;
    bool right;
    int width;   // twips
};
// The order here is that of the captions and column settings in RefreshData. The code must stay in
// column 0, where picking a row reads it.
constexpr ListColumn kColumns[] = {{"Code", false, 1000}, {"Product Name", false, 3600}, {"Status", false, 1100},
                                   {"Quantity", true, 1100}, {"Description", false, 2600}, {"List Cost", true, 1200}};
// An index into kColumns, to be changed whenever that entry moves.
constexpr int kDescriptionCol = 4;

} // namespace

frmBuildKitItems::frmBuildKitItems(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    // The generated controls have separate names; the arrays let the handlers reach them by index.
    // The index has a meaning: optStatus 0 is saved as status 0, and optConsumed 0 as "Y".
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdOptions[2] = cmdOptions_2;
    cmdOptions[3] = cmdOptions_3;
    cmdOptions[4] = cmdOptions_4;
    optStatus[0] = optStatus_0;
    optStatus[1] = optStatus_1;
    optConsumed[0] = optConsumed_0;
    optConsumed[1] = optConsumed_1;
    grdListing->setSelectionByRow(true);
    grdListing->verticalHeader()->hide();
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list tab's package and filter are no entries of the component.
    m_entries.leaveOut({tabBuildFile->widget(kListTab), cboKit, chkActive});
    wireHandlers();
    // No window-wide keys: the boxes take what is typed, and Enter does only what the code box
    // gives it.
}

void frmBuildKitItems::Form_Load()
{
    line(100);
    tabBuildFile->setCurrentIndex(kListTab);
    {
        const QSignalBlocker quiet(cboKit);   // the list is made once, below
        LoadKit(*cboKit);
    }
    mstrItemID.clear();
    mblnHasRecords = false;
    line(102);
    // The kit item must be known before the list is built, because RefreshData asks for the
    // components of m_kitItem.
    chooseKit();
    RefreshData();
    // A list that fails makes RefreshData return before it sets the buttons. This call then sets
    // them from mblnHasRecords, which is still false.
    UpdateBottonStatus(kListTab);
}

void frmBuildKitItems::Form_Unload()
{
    line(100);
    SaveUserLog(QStringLiteral("Close Master Location Entry"));
}

void frmBuildKitItems::chooseKit()
{
    // The kit type of the chosen entry; a typed name that is no kit type chooses none.
    cboKit->setTag(cboKit->BoundText());
    // Cleared before the look-up, so that an unknown kit type or a look-up that throws leaves no
    // earlier kit's item behind for the save to use.
    m_kitItem.clear();
    lblKitItem->clear();
    if (cboKit->Tag().isEmpty()) return;
    if (const auto kit = sp_Inv_KitItemOfType(Connection(), cboKit->Tag())) {
        m_kitItem = kit->text(QStringLiteral("ItemID"));
        lblKitItem->setText(QStringLiteral("Kit item %1: %2 %3").arg(m_kitItem, kit->text(QStringLiteral("ItemName")), kit->text(QStringLiteral("ItemDesc"))).trimmed());
    } else {
        lblKitItem->setText(QStringLiteral("No item carries this kit type."));
    }
}

void frmBuildKitItems::cboKit_Change()
{
    line(100);
    chooseKit();
    RefreshData();
}

void frmBuildKitItems::chkActive_Click()
{
    line(100);
    RefreshData();
}

void frmBuildKitItems::RefreshData()
{
    ui::WaitCursor wait;
    db::Rows rows;
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        // Without a kit item the query is skipped and the rows stay empty, which clears the grid
        // instead of showing another kit's components.
        if (!m_kitItem.isEmpty()) rows = sp_Inv_LoadKitItems(Connection(), m_kitItem, chkActive->isChecked());
    } catch (const ui::ProgramEnded&) {
        // The end of the program and an abandoned transaction must reach the caller, so they are
        // caught ahead of the general handler, which would go on after a message.
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        // A list that fails says why in a plain box; the window goes on.
        ui::MsgBox(describe(e));
        return;
    }
    mblnHasRecords = !rows.isEmpty();
    grdListing->setEnabled(mblnHasRecords);
    // Redrawing stays off while the rows, widths and alignments change, and comes back on once the
    // first row is chosen.
    grdListing->setRedraw(false);
    QStringList captions;
    for (const ListColumn& c : kColumns) captions << QLatin1String(c.caption);
    grdListing->bind(rows, captions);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        grdListing->setColWidth(i, ui::FlexGrid::twips(kColumns[i].width));
        const Qt::Alignment a = (kColumns[i].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        grdListing->setColAlignment(i, a);
        grdListing->gridModel()->setHeaderAlignment(i, a);
    }
    // The description takes the width left over, not the list cost at the far right.
    if (grdListing->horizontalHeader()->count() > kDescriptionCol)
        grdListing->horizontalHeader()->setSectionResizeMode(kDescriptionCol, QHeaderView::Stretch);
    // Row 0 holds the captions, so the first component is row 1.
    if (mblnHasRecords) grdListing->setRow(1);
    grdListing->setRedraw(true);
    // Changing the tab runs the tab handler, which sets the buttons itself. With the list already
    // in front there is no change to react to, so they are set directly.
    if (tabBuildFile->currentIndex() != kListTab) tabBuildFile->setCurrentIndex(kListTab);
    else UpdateBottonStatus(kListTab);
}

void frmBuildKitItems::UpdateBottonStatus(int Tab)
{
    if (Tab != kListTab) {
        grdListing->setEnabled(false);
        // Options 3 and 4, the report and closing, are left alone and can be used from the edit
        // tab as well.
        for (int i : {0, 1, 2}) cmdOptions[i]->setEnabled(false);
        fraEdit->setEnabled(true);
        chkActive->setEnabled(false);
    } else {
        cmdOptions[0]->setEnabled(true);
        cmdOptions[1]->setEnabled(mblnHasRecords);
        cmdOptions[2]->setEnabled(mblnHasRecords);
        // An empty list closes the edit tab; option 0 opens it again before it switches there for
        // a new entry.
        tabBuildFile->setTabEnabled(kEditTab, mblnHasRecords);
        grdListing->setEnabled(mblnHasRecords);
        fraEdit->setEnabled(false);
        chkActive->setEnabled(true);
    }
}

void frmBuildKitItems::tabBuildFile_Click()
{
    line(100);
    const int tab = tabBuildFile->currentIndex();
    UpdateBottonStatus(tab);
    if (tab == kListTab) {
        if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
        return;
    }
    line(102);
    LoadData(mstrItemID);
    // The values just loaded become the starting point, so that only later typing counts as a
    // change.
    m_entries.markSaved();
    // Loading an existing component locks the code box, so in practice only a new entry starts
    // there.
    if (!txtCode->isReadOnly() && txtCode->isEnabled() && txtCode->isVisible()) txtCode->setFocus();
}

void frmBuildKitItems::lockCode(bool locked)
{
    txtCode->setReadOnly(locked);
    // A locked box is passed over by the Tab key but still takes a click, so its text can be
    // selected and copied.
    txtCode->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
}

// Returns true only if the item is already a component of the current kit. An empty code prepares
// a new entry instead and returns false.
bool frmBuildKitItems::LoadData(const QString& ItemID)
{
    // Dropped before anything is read, so that a new component is not saved with the edit count of
    // the one shown before.
    m_loadedVersion.reset();
    if (ItemID.trimmed().isEmpty()) {
        for (QLineEdit* box : {txtCode, txtProductName, txtProductDesc, txtSupplierName, txtManufacturer, txtUOMDesc, txtProductClass})
            box->clear();
        txtPacking->setText(QStringLiteral("1"));
        txtQuantity->setText(QStringLiteral("0"));
        optStatus[0]->setChecked(true);
        optConsumed[0]->setChecked(true);
        lockCode(false);
        return false;
    }
    const auto row = sp_Inv_SearchKitItem(Connection(), ItemID, m_kitItem);
    // Not a component yet: the boxes and the lock stay as they are, and txtCode_Validate goes on
    // to fill them from the item master.
    if (!row) return false;
    lockCode(true);
    txtCode->setText(ItemID.trimmed());
    txtProductName->setText(row->text(QStringLiteral("ItemName")));
    txtProductDesc->setText(row->text(QStringLiteral("ItemDesc")));
    txtSupplierName->setText(row->text(QStringLiteral("Supplier")));
    txtListCost->setText(modTools::VariantText(row->number(QStringLiteral("ListCost"))));
    txtUOMDesc->setText(row->text(QStringLiteral("UnitOfMeasure")));
    txtPacking->setText(QString::number(row->integer(QStringLiteral("Packing"))));
    txtProductClass->setText(row->text(QStringLiteral("ItemClassificationName")));
    txtManufacturer->setText(row->text(QStringLiteral("Manufacturer")));
    txtQuantity->setText(modTools::VariantText(row->value(QStringLiteral("Quantity"))));
    // A status other than 0 selects the second option, which is saved as 1; a stored 2 would
    // therefore come back as 1.
    optStatus[row->integer(QStringLiteral("ItemStatus")) == 0 ? 0 : 1]->setChecked(true);
    optConsumed[row->text(QStringLiteral("ForRetail")) == QLatin1String("Y") ? 0 : 1]->setChecked(true);
    m_loadedVersion = row->integer(QStringLiteral("EditCount"));
    return true;
}

void frmBuildKitItems::txtCode_KeyPress(int& KeyAscii)
{
    // Enter checks the code at once, as leaving the box does.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    bool cancel = false;
    // The answer is not used, because nothing here moves the focus out of the box.
    txtCode_Validate(cancel);
}

void frmBuildKitItems::txtCode_Validate(bool& Cancel)
{
    // A locked code belongs to a component already loaded or stored and needs no second look-up.
    if (txtCode->isReadOnly()) return;
    // A failing look-up keeps the focus in the box; the clerk tries again.
    try {
        const QString typed = txtCode->text().trimmed();
        if (typed.isEmpty()) {
            txtProductName->clear();
            return;
        }
        QString code = typed;
        txtCode->setText(ResolveBarcode(code));
        clsItemMaster master;
        master.setActiveConnection(Connection());
        if (!master.SearchItem(txtCode->text())) {
            Cancel = true;
            return;
        }
        // Compares the code found in the item master, not the typed text, so a barcode of the kit
        // itself is caught too.
        if (master.ItemID.compare(m_kitItem, Qt::CaseInsensitive) == 0) {
            ui::MsgBox(QStringLiteral("A kit cannot be a component of itself."), ui::Buttons::OK, ui::Icon::Exclamation);
            Cancel = true;
            return;
        }
        // On a hit the boxes already show the stored component and m_loadedVersion holds its edit
        // count, so a yes needs no more work and the next save updates that component.
        if (LoadData(master.ItemID)) {
            if (ui::MsgBox(QStringLiteral("This item is already available in this Card location. Do you want to update this item ?"),
                           ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::No) {
                // LoadData has just locked the box; it is opened again so that another code can be
                // typed.
                lockCode(false);
                Cancel = true;
            }
            return;
        }
        // The item is new to this kit. Its description comes from the item master, while the
        // quantity and the status and retail options stay as they stand.
        txtCode->setText(master.ItemID);
        txtProductName->setText(master.ItemName);
        txtProductDesc->setText(master.ItemDesc);
        txtSupplierName->setText(master.Supplier()->SupplierName);
        txtPacking->setText(QString::number(master.Packing));
        txtUOMDesc->setText(master.UnitOfMeasure()->Description);
        txtListCost->setText(modTools::VariantText(master.ListCost));
        txtProductClass->setText(master.ItemClass()->Description);
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception&) {
        // No message is shown; the refused move is the only sign of the failure.
        Cancel = true;
    }
}

void frmBuildKitItems::cmdSave_Click()
{
    line(100);
    const QString code = txtCode->text().trimmed();
    if (code.isEmpty()) return;
    if (m_kitItem.isEmpty()) {
        ui::MsgBox(QStringLiteral("No item carries this kit type."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // Tested again here because the save reads the code box itself and does not run
    // txtCode_Validate.
    if (code.compare(m_kitItem, Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("A kit cannot be a component of itself."), ui::Buttons::OK, ui::Icon::Exclamation);
        txtCode->setFocus();
        return;
    }
    // Quantities are positive numbers; a text, 0 or less is refused before anything is written.
    const QString quantity = txtQuantity->text().trimmed();
    if (!modTools::IsNumeric(quantity) || modTools::NumOrZero(quantity) <= 0) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
        txtQuantity->setFocus();
        return;
    }
    const QString listCost = txtListCost->text().trimmed();
    // Unlike the quantity, the list cost may be empty or 0; only text that is no number and
    // negative amounts are refused.
    if (!listCost.isEmpty() && (!modTools::IsNumeric(listCost) || modTools::NumOrZero(listCost) < 0)) {
        ui::MsgBox(QStringLiteral("Invalid list cost value..."));
        txtListCost->setFocus();
        return;
    }
    line(102);
    // The commit is reached only when sp_Inv_SaveKit returns normally. m_loadedVersion is empty
    // for a new component and otherwise holds the edit count that was loaded. If the save does not
    // go through, the entry stays on screen and is not marked as saved.
    if (!masters::saveUnlessChanged([&] {
            db::Transaction t(Connection());
            sp_Inv_SaveKit(Connection(), m_kitItem, code, optStatus[0]->isChecked() ? 0 : 1, modTools::NumOrZero(quantity),
                           modTools::NumOrZero(listCost), optConsumed[0]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"),
                           m_loadedVersion);
            t.commit();
        }))
        return;
    line(104);
    // The component is stored: leaving its code box on the way to the list checks nothing more.
    lockCode(true);
    m_entries.markSaved();
    ui::MsgBox(QStringLiteral("Item has been successfully added."), ui::Buttons::OK, ui::Icon::Information);
    RefreshData();
}

void frmBuildKitItems::cmdCancel_Click()
{
    line(100);
    tabBuildFile->setCurrentIndex(kListTab);
}

void frmBuildKitItems::Form_QueryUnload(int& Cancel)
{
    line(100);
    // Entries are typed only on the edit tab, so from the list the window closes without a
    // question.
    if (tabBuildFile->currentIndex() != kEditTab || !fraEdit->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmBuildKitItems::grdListing_Click()
{
    cmdOptions_Click(1);
}

void frmBuildKitItems::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        // The empty code is what makes LoadData prepare a new entry.
        mstrItemID.clear();
        tabBuildFile->setTabEnabled(kEditTab, true);
        // Setting the index of the tab already in front causes no change, so the handler is called
        // directly to reset the boxes.
        if (tabBuildFile->currentIndex() == kEditTab) tabBuildFile_Click();
        else tabBuildFile->setCurrentIndex(kEditTab);
        break;
    case 1:
        // The caption row counts as one, so fewer than two rows means there is no component to
        // open.
        if (!grdListing->isEnabled() || grdListing->Rows() < 2) return;
        // Must be set before the tab changes, because the tab handler loads whatever code it finds
        // here.
        mstrItemID = grdListing->TextMatrix(grdListing->Row(), 0);
        tabBuildFile->setCurrentIndex(kEditTab);
        break;
    case 2:
        RefreshData();
        break;
    case 3: {
        line(102);
        ui::WaitCursor wait;
        // The parameter list is empty: neither the chosen kit nor the active filter is handed to
        // the report.
        OpenMainReport(modTools::GetReportPath(QStringLiteral("KitItemsReport.rpt")), QVariantList{});
        line(104);
        ShowReportViewerModal(false, QStringLiteral("Kit List"));
        break;
    }
    default:
        // Option 4 ends up here and closes the dialog.
        reject();
        break;
    }
}
