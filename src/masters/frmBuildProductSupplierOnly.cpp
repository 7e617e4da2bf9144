/*
 * Runs a dialog that lists items on one tab and shows the chosen item on the other, where its
 * supplier can be changed. RefreshData fills the grid and returns to the list tab. Opening the
 * edit tab leads through tabBuildFile_Click to LoadData, which fills the boxes and keeps the
 * item's ID and edit count. cmdSave_Click sends these two back with the supplier code, the one
 * value it writes, so a load has to come before a save. Database work runs inside plain, which
 * turns exceptions into a message and a false result.
 */
#include "masters/frmBuildProductSupplierOnly.h"

#include "AppError.h"
#include "masters/ItemFieldRules.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/common/RecordVersion.h"
#include "server/procs/masters/ItemMasterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QGuiApplication>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmBuildProductSupplierOnly)

using namespace modInventory;

namespace {

// A twip is a twentieth of a point, so 1000 is 50 points.
constexpr int kWidths[] = {1000, 2000, 3000, 2000, 3000, 2000, 2000};   // twips

QString plainNumber(double v) { return modTools::VariantText(v); }

} // namespace

frmBuildProductSupplierOnly::frmBuildProductSupplierOnly(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpItemList({grdListing, tabBuildFile, fraEdit, fraSorting, chkActive, txtSearch},
                  {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4});
    // The arrays give the handlers a button by its index, so they can be filled only after setupUi
    // has created the widgets.
    optSorting[0] = optSorting_0;
    optSorting[1] = optSorting_1;
    cmdSearch[0] = cmdSearch_0;
    cmdSearch[1] = cmdSearch_1;
    cmdSearch[2] = cmdSearch_2;
    setUpItemButtons(this, {optMT_0, optMT_1, optMT_2, optMT_3}, {optOT_0, optOT_1, optOT_2}, {optStatus_0, optStatus_1});
    // Makes the text part of the two combos read-only, so a value is picked from the list and not
    // typed.
    for (ui::DataCombo* c : {cboClass, cboCategory}) c->lineEdit()->setReadOnly(true);
    ui::installEntryKeys(tabEdit);
    wireHandlers();
    // Switching a radio button also fires toggled on the one that goes off. Testing on lets just
    // the newly chosen button reach optMT_Click, and i is captured by value because the loop
    // variable is gone when the signal comes.
    for (int i = 0; i < 4; ++i)
        connect(optMT[i], &QAbstractButton::toggled, this, [this, i](bool on) {
            if (on) run(QStringLiteral("optMT_Click"), [this, i] { optMT_Click(i); });
        });
    connect(grdListing, &ui::FlexGrid::RowColChange, this, [this] { takeListedItem(); });
    // The list tab's search, filter and order are no entries of the item.
    m_entries.leaveOut({tabBuildFile->widget(0), txtSearch, chkActive, optSorting_0, optSorting_1});
}

// Runs body and returns true if it finished without an exception. Code after the call still runs
// on failure, so a caller that depends on the work must test the result, as cmdSave_Click and
// lookUp do.
bool frmBuildProductSupplierOnly::plain(const std::function<void()>& body)
{
    try {
        body();
        return true;
    } catch (const ui::ProgramEnded&) {
        // The end of the program is passed on to the caller and not reported as an error.
        throw;
    } catch (const std::exception& e) {
        db::Connection& c = connection();
        // Rolls back before the message box opens, so no transaction stays open while the user
        // reads it.
        if (c.transactionDepth() > 0) c.rollbackAll();
        // An abandoned transaction still gives false but shows no message.
        if (!dynamic_cast<const TransactionAbandoned*>(&e)) ui::MsgBox(ui::describe(e));
        return false;
    }
}

void frmBuildProductSupplierOnly::Form_Load()
{
    line(100);
    strSearchText.clear();
    startLoad(txtMarkupIn, txtMarkupOut, txtListCost, txtAverageCost, txtPacking);
    line(102);
    // Has its own plain call, so if the classifications cannot be read the list below is still
    // loaded.
    plain([this] { cboClass->setRowSource(sp_Inv_ItemMasterList(connection(), ItemMasterList::Classification), QStringLiteral("ItemClassificationName")); });
    line(104);
    RefreshData();
}

void frmBuildProductSupplierOnly::Form_Unload()
{
    m_connection = nullptr;
}

void frmBuildProductSupplierOnly::Form_QueryUnload(int& Cancel)
{
    line(100);
    // The entries have a say in closing only while the edit tab is open and saving is possible;
    // otherwise the window closes without a check.
    if (tabBuildFile->currentIndex() != 1 || !cmdSave->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmBuildProductSupplierOnly::RefreshData()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    plain([this] {
        // The sort flag is true unless the second sort button is checked, so it is also true when
        // neither is.
        const db::Rows rows = sp_Inv_ItemMasterSupplierList(connection(), strSearchText, chkActive->isChecked(), !optSorting[1]->isChecked());
        mblnHasRecords = !rows.isEmpty();
        // An empty result disables the grid. The other handlers test isEnabled before they give it
        // the focus.
        grdListing->setEnabled(mblnHasRecords);
        grdListing->setRedraw(false);
        grdListing->bind(rows, listCaptions());
        if (mblnHasRecords) {
            fitListColumns(kWidths, int(std::size(kWidths)));
            for (int col : {5, 6, 8, 9}) grdListing->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
            grdListing->setRow(1);
        }
        grdListing->setRedraw(true);
        // The search text serves one refresh. After a search for ABC, a change of sort order or of
        // chkActive lists without ABC, even though txtSearch still shows it.
        strSearchText.clear();
        // When another tab is open, the change of tab brings tabBuildFile_Click, which updates the
        // buttons itself. On the list tab nothing changes, so the update is called directly.
        if (tabBuildFile->currentIndex() != 0) tabBuildFile->setCurrentIndex(0);
        else UpdateBottonStatus(0);
    });
    // Repeated outside plain because an exception after setRedraw(false) would skip the call above
    // and leave the grid frozen.
    grdListing->setRedraw(true);
    QGuiApplication::restoreOverrideCursor();
}

void frmBuildProductSupplierOnly::tabBuildFile_Click()
{
    line(100);
    const int tab = tabBuildFile->currentIndex();
    UpdateBottonStatus(tab);
    if (tab == 1) {
        LoadData(mstrItemID);
        if (txtProductName->isEnabled() && txtProductName->isVisible()) txtProductName->setFocus();
        DisableControl(!m_supplierOnly);
        if (m_supplierOnly && txtSupplierCode->isVisible()) txtSupplierCode->setFocus();
        // Comes last, so that the values LoadData has just put into the boxes do not count as the
        // user's changes.
        m_entries.markSaved();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->setFocus();
    }
}

// The flag goes straight to setEnabled: true enables the boxes and false disables them.
// tabBuildFile_Click passes false in supplier-only mode. txtSupplierCode and cmdSearch[0] are not
// in the list, so the supplier stays editable there.
void frmBuildProductSupplierOnly::DisableControl(bool blnDisable)
{
    for (QWidget* w : std::initializer_list<QWidget*>{txtGLCode, txtProductName, txtProductDesc, txtManufacturer, cmdSearch[2], txtPacking,
                                                       txtMarkupIn, txtMarkupOut, txtListCost, txtAverageCost, txtUOMCode, cmdSearch[1],
                                                       txtDownTime, txtBarCode, cboClass, cboCategory, optStatus[1], optStatus[0], chkLOT,
                                                       Check1, chkSD, chkEndorse})
        w->setEnabled(blnDisable);
}

void frmBuildProductSupplierOnly::LoadData(const QString& ItemID)
{
    plain([&] {
        if (ItemID.trimmed().isEmpty()) {
            // An empty ID means a new item. With m_loadedItem empty, cmdSave_Click refuses to
            // save.
            m_loadedItem.clear();
            txtCode->setText(QStringLiteral("New"));
            for (QLineEdit* e : {txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName, txtUOMCode, txtUOMDesc, txtBarCode,
                                 txtGenericName, txtGenericClass, txtManufacturer, txtManufacturerName})
                e->clear();
            txtPacking->setText(QStringLiteral("1"));
            for (QLineEdit* e : {txtMarkupIn, txtAverageCost, txtMarkupOut, txtListCost, txtDownTime}) e->setText(QStringLiteral("0"));
            optStatus[0]->setChecked(true);
            for (QCheckBox* c : {chkEndorse, chkSD, chkLOT}) c->setChecked(false);
            // Leaves the lambda only; the cursor loop at the end of LoadData still runs.
            return;
        }
        clsItemMaster rec;
        rec.setActiveConnection(connection());
        if (!rec.loadItem(ItemID)) {
            ui::MsgBox(QStringLiteral("Error Loading Record..."), ui::Buttons::OK, ui::Icon::Critical);
            return;
        }
        // The ID and edit count are kept together as read, because the save uses both to tell
        // whether the item has changed since.
        m_loadedItem = rec.ItemID;
        m_loadedEditCount = rec.Loaded ? rec.Loaded->EditCount : 0;
        const itemfields::ItemBoxes boxes{txtCode, txtProductName, txtProductDesc, txtSupplierCode, txtSupplierName, txtPacking,
                                          txtMarkupIn, txtMarkupOut, txtListCost, cboClass, chkEndorse, txtGenericName, txtGenericClass,
                                          txtManufacturer, txtManufacturerName, chkSD, chkLOT};
        itemfields::showCodeAndPrices(rec, boxes);
        txtDownTime->setText(plainNumber(rec.DownTime));
        txtAverageCost->setText(modTools::VariantText(QVariant::fromValue(rec.AverageCost)));
        const int uom = rec.UnitOfMeasure()->Code;
        // A unit code of 0 stands for no unit and is shown as an empty box.
        txtUOMCode->setText(uom == 0 ? QString() : QString::number(uom));
        txtUOMDesc->setText(rec.UnitOfMeasure()->Description);
        txtBarCode->setText(rec.Barcode);
        optStatus[rec.ItemStatus == 1 ? 1 : 0]->setChecked(true);
        itemfields::showClassAndMaker(rec, boxes);
        txtGLCode->setText(rec.GLCode);
        // The codes as the item master shows them: a category belongs to the type OT only.
        const QString& type = rec.MedicareType;
        // The button order differs from the stored codes: "1" gives button 0, "2" gives 1, "3"
        // gives 3, and anything else, an empty type included, gives 2.
        const int typeButton = type == QLatin1String("1") ? 0 : type == QLatin1String("2") ? 1 : type == QLatin1String("3") ? 3 : 2;
        // Set before the category, since switching to button 3 runs optMT_Click, which enables the
        // category buttons. Type "3" with category "C" thus ends with optOT[2] checked; a category
        // other than B or C falls to optOT[0].
        optMT[typeButton]->setChecked(true);
        if (typeButton == 3) {
            const QString& category = rec.MedicareCategory;
            optOT[category == QLatin1String("B") ? 1 : category == QLatin1String("C") ? 2 : 0]->setChecked(true);
        }
    });
    // Brings long texts back to their beginning, as setText leaves the cursor at the end.
    for (QLineEdit* e : fraEdit->findChildren<QLineEdit*>()) e->setCursorPosition(0);
}

void frmBuildProductSupplierOnly::optMT_Click(int Index)
{
    const bool ot = Index == 3;
    if (!ot) masters::clearGroup(m_otGroup);
    fraOT->setEnabled(ot);
    for (QRadioButton* b : optOT) b->setEnabled(ot);
}

// Index picks the code box, the name box and the kind of code together, so the three arrays must
// keep the same order. Manufacturers are looked up as suppliers. False means either not found or
// failed, and the Validate handlers then cancel.
bool frmBuildProductSupplierOnly::lookUp(int Index, bool browse)
{
    using itemfields::CodeKind;
    QLineEdit* const codes[3] = {txtSupplierCode, txtUOMCode, txtManufacturer};
    QLineEdit* const names[3] = {txtSupplierName, txtUOMDesc, txtManufacturerName};
    const CodeKind kinds[3] = {CodeKind::Supplier, CodeKind::UnitOfMeasure, CodeKind::Supplier};
    // The browse request holds for one lookup. The caller's value has already been copied into
    // browse, so clearing the member does not affect this call.
    mblnBrowse = false;
    bool found = false;
    const bool ran = plain([&] { found = itemfields::resolveCode(connection(), kinds[Index], codes[Index], names[Index], browse); });
    return ran && found;
}

void frmBuildProductSupplierOnly::txtSupplierCode_Validate(bool& Cancel) { Cancel = !lookUp(0, mblnBrowse); }
void frmBuildProductSupplierOnly::txtUOMCode_Validate(bool& Cancel) { Cancel = !lookUp(1, mblnBrowse); }
void frmBuildProductSupplierOnly::txtManufacturer_Validate(bool& Cancel) { Cancel = !lookUp(2, mblnBrowse); }

void frmBuildProductSupplierOnly::cmdSearch_Click(int Index)
{
    QLineEdit* const codes[3] = {txtSupplierCode, txtUOMCode, txtManufacturer};
    // In supplier-only mode the unit and manufacturer boxes are disabled, so no lookup can change
    // them.
    if (!codes[Index]->isVisible() || !codes[Index]->isEnabled()) return;
    mblnBrowse = true;
    lookUp(Index, true);
    codes[Index]->setFocus();
}

namespace {
using itemfields::NumericRule;
const NumericRule kDownTime{"Invalid entry...", "0.00", 2};
const NumericRule kListCost{"Invalid entry...", "0", 4};
const NumericRule kMarkupIn{"Invalid In-patient Markup...", "0", 2};
const NumericRule kMarkupOut{"Invalid Out-patient Markup...", "0", 2};
const NumericRule kPacking{"Invalid Packing...", "1", 0, false, true};
} // namespace

void frmBuildProductSupplierOnly::txtDownTime_Validate(bool& Cancel) { Cancel = !itemfields::applyNumericRule(txtDownTime, kDownTime); }
void frmBuildProductSupplierOnly::txtListCost_Validate(bool& Cancel) { Cancel = !itemfields::applyNumericRule(txtListCost, kListCost); }
void frmBuildProductSupplierOnly::txtMarkupIn_Validate(bool& Cancel) { Cancel = !itemfields::applyNumericRule(txtMarkupIn, kMarkupIn); }
void frmBuildProductSupplierOnly::txtMarkupOut_Validate(bool& Cancel) { Cancel = !itemfields::applyNumericRule(txtMarkupOut, kMarkupOut); }
void frmBuildProductSupplierOnly::txtPacking_Validate(bool& Cancel) { Cancel = !itemfields::applyNumericRule(txtPacking, kPacking); }

void frmBuildProductSupplierOnly::cmdSave_Click()
{
    line(100);
    // Only a loaded item takes a supplier, and only one the lookup found.
    if (m_loadedItem.isEmpty()) {
        ui::MsgBox(QStringLiteral("Choose an item from the list first."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty() || txtSupplierName->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Supplier is required."), ui::Buttons::OK, ui::Icon::Information);
        txtSupplierCode->setFocus();
        return;
    }
    // Declared outside the lambda because plain reports only whether the body threw, not how many
    // records were updated.
    int changed = 0;
    const bool saved = plain([&] {
        db::Connection& c = connection();
        db::Transaction t(c);
        changed = sp_Inv_UpdateItemSupplier(c, m_loadedItem, txtSupplierCode->text().trimmed(), m_loadedEditCount);
        t.commit();
    });
    if (!saved) return;
    line(102);
    // No exception but also no record updated. If the item was opened at edit count 4 and has
    // since moved to 5, the old count no longer matches. The function returns before markSaved, so
    // the entry still counts as unsaved.
    if (changed == 0) {
        // Changed or removed on another workstation since it was opened: the typed supplier stays.
        ui::MsgBox(server::recordChangedText(QStringLiteral("item")), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    m_entries.markSaved();
    // Also goes back to the list tab, so opening the item again reads its edit count afresh.
    RefreshData();
    ui::MsgBox(QStringLiteral("Supplier has been successfully updated."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
}

void frmBuildProductSupplierOnly::cmdCancel_Click()
{
    // Nothing is restored here; the typed values are replaced when LoadData runs at the next
    // opening of the edit tab.
    tabBuildFile->setCurrentIndex(0);
}

void frmBuildProductSupplierOnly::optSorting_Click(int)
{
    RefreshData();
}

void frmBuildProductSupplierOnly::chkActive_Click()
{
    RefreshData();
}

void frmBuildProductSupplierOnly::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        // Enter is used up here as the search command, and other keys go through upperCaseKey.
        KeyAscii = 0;
        strSearchText = txtSearch->text();
        RefreshData();
        if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
    } else {
        upperCaseKey(KeyAscii);
    }
}

void frmBuildProductSupplierOnly::grdListing_DblClick()
{
    listDblClick();
}

void frmBuildProductSupplierOnly::grdListing_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    listKeyDown(KeyCode);
}

void frmBuildProductSupplierOnly::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        showNewItem();
        break;
    case 1:
        showListedItem();
        break;
    case 2:
        RefreshData();
        break;
    case 3: {
        // The item master report's four values: the status of the items listed and the sort.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QVariantList params{chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), optSorting[0]->isChecked(), QString(), QString()};
        plain([&] {
            OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInventMaster.rpt")), params);
            ShowReportViewer(false, QStringLiteral("Inventory Master File"));
        });
        // Qt stacks override cursors, so this call pairs with the one above. It is reached after a
        // failed report too, because plain has caught the error.
        QGuiApplication::restoreOverrideCursor();
        break;
    }
    case 4:
        unload();
        break;
    default:
        break;
    }
}
