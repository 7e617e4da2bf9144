/*
 * Lists the items of one chosen location and opens one of them on a second tab for editing. A
 * valid location leaves its ID in the combo box's tag, and RefreshData reads that tag together
 * with the search text, the sort buttons and the status box. Moving through the list keeps
 * mstrItemID on the current row; switching to the detail tab then loads that code, and a blank
 * code starts a new entry, so the code must be set before the switch. A refresh ends on the list
 * tab, where the buttons follow whether anything was listed.
 */
#include "masters/frmBuildProductDept.h"

#include "masters/frmChildItems.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "server/procs/masters/PerLocationProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/ReadOnlyLook.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmBuildProductDept)

using namespace modInventory;

namespace {

// Page positions inside tabBuildFile; they have to follow the order of the pages in the form.
constexpr int kDeptListTab = 0;
constexpr int kDetailTab = 1;

const QColor kBelowLevel(255, 255, 192);
const QColor kInactiveInMaster(255, 192, 192);


// Captions, alignments and widths (twips) of the list's shown columns.
struct DeptListColumn {
    const char* caption;
    bool right;
    int width;
};
// Headings are matched to the bound rows by position, so the order must be that of the list
// procedure's columns. The eleven entries take indexes 0 to 10; adding or removing one shifts the
// column constants below and the blank captions that RefreshData appends.
constexpr DeptListColumn kDeptColumns[] = {
    {"Code", false, 1000},      {"Product Name", false, 3000},       {"Brand Name", false, 2000},
    {"Description", false, 3000}, {"Supplier", false, 2000},         {"In-Patient Markup", true, 1700},
    {"Out-Patient Markup", true, 1800}, {"Status", false, 900},      {"Packing", true, 900},
    {"List Cost", true, 1200},  {"Classification", false, 2000},
};
// This column and the next two are given zero width but stay in the model, because colourRows
// reads them. The last order date after them is shown.
constexpr int kActiveMasterCol = 11;
constexpr int kStockLevelCol = 12;
constexpr int kOnHandCol = 13;
constexpr int kLastOrderCol = 14;

} // namespace

// Sets up the controls and connections; anything that depends on the site, a switch or a right
// waits for Form_Load.
frmBuildProductDept::frmBuildProductDept(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    ui::showReadOnlyBoxes(this);
    ui::setNumberBox(txtAverageCost, ui::NumberRange::money());
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdOptions[2] = cmdOptions_2;
    cmdOptions[3] = cmdOptions_3;
    cmdOptions[4] = cmdOptions_4;
    // The location combo is left out along with the list tab, so choosing another location does
    // not count as an unsaved change to an item.
    m_entries.leaveOut({tabList, cboLocation});
    optSorting[0] = optSorting_0;
    optSorting[1] = optSorting_1;
    optSorting[2] = optSorting_2;
    optSorting[3] = optSorting_3;
    optStatus[0] = optStatus_0;
    optStatus[1] = optStatus_1;
    grdListing->setSelectionByRow(true);
    grdListing->verticalHeader()->hide();
    grdListing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frmHMOMarkup->hide();
    chkConvenience->hide();
    wireHandlers();
    // These rules run whenever the value changes, also when a load or a clear sets it.
    connect(chkFloor, &QCheckBox::toggled, this, [this] { run(QStringLiteral("chkFloor_Click"), [this] { chkFloor_Click(); }); });
    connect(chkCeiling, &QCheckBox::toggled, this, [this] { run(QStringLiteral("chkCeiling_Click"), [this] { chkCeiling_Click(); }); });
    connect(chkADSStock, &QCheckBox::toggled, this, [this] { run(QStringLiteral("chkADSStock_Click"), [this] { chkADSStock_Click(); }); });
    connect(chkVAT, &QCheckBox::toggled, this, [this] { run(QStringLiteral("chkVAT_Click"), [this] { chkVAT_Click(); }); });
    connect(grdListing, &ui::FlexGrid::RowColChange, this,
            [this] { run(QStringLiteral("grdListing_RowColChange"), [this] { grdListing_RowColChange(); }); });
}

// Visibility, rights and the cleared search text are settled before the locations are loaded.
// Choosing the default location runs cboLocation_Change and with it a listing, which would
// otherwise start from unset state.
void frmBuildProductDept::Form_Load()
{
    const clsSwitches& s = gclsSwitches;
    line(100);
    tabBuildFile->setCurrentIndex(kDeptListTab);
    Label2_20->setVisible(!site("VLOX"));
    txtGLCode->setVisible(!site("VLOX"));
    line(102);
    frmVA->setVisible(s.Switch103() || s.Switch123());
    frmHMO->setVisible(s.Switch104());
    if (s.Switch103()) {
        txtVAMarkUpIn->setEnabled(InpatientVA);
        txtVAMarkUpOut->setEnabled(OutpatientVA);
    }
    // The VA frame is reused under other captions, and its two price boxes with their labels are
    // hidden. When switches 103 and 123 are both on this block runs second, so the MWP/MRP
    // captions are the ones shown.
    if (s.Switch123()) {
        frmVA->setTitle(QStringLiteral("MWP/MRP"));
        Label15->setText(QStringLiteral("MRP"));
        Label14->setText(QStringLiteral("MWP"));
        for (QWidget* w : {static_cast<QWidget*>(Label12), static_cast<QWidget*>(Label13), static_cast<QWidget*>(txtVAMarkUpInPrice),
                           static_cast<QWidget*>(txtVAMarkUpOutPrice)})
            w->hide();
    }
    if (s.Switch104()) {
        txtHMOMarkUpIn->setEnabled(InpatientHMO);
        txtHMOMarkUpOut->setEnabled(OutpatientHMO);
    }
    line(104);
    cmdChild->setVisible(s.Switch98());
    frameBlockedItems->setVisible(site("QEF"));
    txtMinimumStockLevel->setEnabled(isMinstocklevel);
    txtMaximumStockLevel->setEnabled(isMaxStockLevel);
    // These two frames are opposites: Socialize decides which one is seen, and they do not appear
    // together.
    frmPrices->setVisible(!s.Socialize());
    frmRoomRates->setVisible(s.Socialize());
    if (s.Socialize()) chkVAT->hide();   // never shown: the form keeps it hidden and disabled
    line(106);
    SaveUserLog(QStringLiteral("Open Master Location Entry"));
    line(108);
    mstrItemID.clear();
    mstrSearchText.clear();
    mblnHasRecords = false;
    // UpdateBottonStatus handles buttons 1 to 3 and leaves this one alone, so the right checked
    // here keeps governing the add button after later listings.
    cmdOptions[0]->setEnabled(isUpdateLocationTable);
    fraEdit->setEnabled(isUpdateLocationTable);
    line(110);
    frmCompanyPrice->setVisible(site("KWZT"));
    txtLC->setVisible(site("KWZT"));
    lblCoListCost->setVisible(site("KWZT"));
    txtMarkupIn->setEnabled(isLocationIPM);
    txtMarkupOut->setEnabled(isLocationOPM);
    txtSellingPriceIn->setEnabled(isLocationIPP);
    txtSellingPriceOut->setEnabled(isLocationOPP);
    if (site("QOV")) {
        // Unchecked before it is hidden, so that no VAT mark stays set where the user cannot see
        // it. If the box was checked, this also runs chkVAT_Click.
        chkVAT->setChecked(false);
        chkVAT->hide();
    }
    line(112);
    // KWZT lists every active warehouse and dispensing area, the other sites the user's own
    // locations; the default location is chosen, which lists its items.
    const int listed = m_listings;
    // The listing counter was noted just before this call. If a default location is chosen,
    // cboLocation_Change raises it and the closing test skips a second listing; if the counter is
    // unchanged, RefreshData runs there with an empty location tag and binds no rows.
    if (site("KWZT")) LoadLocation(*cboLocation, true, true, true, false, false);
    else LoadLocation(*cboLocation, false, true, false, false, true);
    line(114);
    Label5->setVisible(site("TIRQ"));
    cboCabinet->setVisible(site("TIRQ"));
    if (site("TIRQ")) LoadCabinet();
    Label2_22->setVisible(IsCanConvert);
    txtItemID->setVisible(IsCanConvert);
    txtItemName->setVisible(IsCanConvert);
    txtAverageCost->setEnabled(isAveInvent);
    line(116);
    // Without a default location nothing was listed yet: the empty list still gets its captions.
    if (m_listings == listed) RefreshData();
}

// The question is asked only while the detail tab is in front and saving is possible. Cancel set
// to 1 keeps the window open.
void frmBuildProductDept::Form_QueryUnload(int& Cancel)
{
    line(100);
    if (tabBuildFile->currentIndex() != kDetailTab || !cmdSave->isEnabled()) return;
    if (!m_entries.mayClose(cmdSave)) Cancel = 1;
}

void frmBuildProductDept::Form_Unload()
{
    line(100);
    SaveUserLog(QStringLiteral("Close Master Location Entry"));
}

void frmBuildProductDept::Form_KeyPress(int& KeyAscii)
{
    // The window previews keys on the detail tab only; the list tab's controls keep their own.
    if (tabBuildFile->currentIndex() != kDetailTab) return;
    // Recorded before the button test, so keys pressed on a command button are remembered too.
    // tabBuildFile_Click resets the value to 0 once an item is loaded.
    pubKeyAscii = KeyAscii;
    // A focused button keeps its own keys, so Enter there is not turned into a move to the next
    // field.
    if (ui::isCommandButton(QApplication::focusWidget())) return;
    if (KeyAscii == 13) {
        int key = KeyAscii;
        if (QApplication::focusWidget() == txtSellingPriceIn) txtSellingPriceIn_KeyPress(key);
        else if (QApplication::focusWidget() == txtSellingPriceOut) txtSellingPriceOut_KeyPress(key);
        if (QWidget* w = QApplication::focusWidget()) ui::focusNextField(w);
        KeyAscii = 0;
    } else if (KeyAscii == '\'') {
        // A zero discards the key, so an apostrophe cannot be typed into the detail fields.
        KeyAscii = 0;
    } else if (KeyAscii >= 'a' && KeyAscii <= 'z') {
        KeyAscii = QChar(KeyAscii).toUpper().unicode();
    }
}

void frmBuildProductDept::txtSellingPriceIn_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13 && txtSellingPriceOut->isEnabled()) txtSellingPriceOut->setFocus();
    else if (KeyAscii == '\'') KeyAscii = 0;
}

void frmBuildProductDept::txtSellingPriceOut_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13 && txtMinimumStockLevel->isEnabled()) txtMinimumStockLevel->setFocus();
}

// On the detail tab the list and its buttons are locked, which also keeps mstrItemID from moving
// while an item is edited. On the list tab buttons 1 to 3, the grid and the detail tab follow
// mblnHasRecords: an empty list closes the detail tab until cmdOptions_Click opens it for a new
// item.
void frmBuildProductDept::UpdateBottonStatus(int Tab)
{
    if (Tab != kDeptListTab) {
        grdListing->setEnabled(false);
        for (int i : {1, 2, 3}) cmdOptions[i]->setEnabled(false);
        fraSorting->setEnabled(false);
        chkActive->setEnabled(false);
    } else {
        for (int i : {1, 2, 3}) cmdOptions[i]->setEnabled(mblnHasRecords);
        tabBuildFile->setTabEnabled(kDetailTab, mblnHasRecords);
        grdListing->setEnabled(mblnHasRecords);
        fraSorting->setEnabled(true);
        chkActive->setEnabled(true);
    }
}

// Runs on a tab change, and is also called directly when a new entry starts from the detail tab.
// Two conditions send the user back to the list: no valid location, or a code the location does
// not carry. Going back changes the index and so enters this handler again, which then takes the
// short list branch.
void frmBuildProductDept::tabBuildFile_Click()
{
    line(100);
    // Cleared before anything is loaded, so that the previous item's prices are not taken for the
    // old prices of the next one.
    mdblOldSellingPriceIn = Currency();
    mdblOldSellingPriceOut = Currency();
    const int tab = tabBuildFile->currentIndex();
    UpdateBottonStatus(tab);
    if (tab == kDeptListTab) {
        if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
        return;
    }
    line(102);
    if (!m_locationValid) {
        tabBuildFile->setCurrentIndex(kDeptListTab);
        return;
    }
    chkConvenience->hide();
    line(104);
    // LoadData runs in either case; its False counts as a failure only when there was a code to
    // find. With "A100" not carried at the location the list returns, while a blank code goes on
    // to an empty entry.
    if (!LoadData(mstrItemID, true) && !mstrItemID.trimmed().isEmpty()) {
        // A record the location does not carry cannot be edited here: back to the list.
        m_detailValid = false;
        tabBuildFile->setCurrentIndex(kDeptListTab);
        return;
    }
    line(106);
    pubKeyAscii = 0;
    if (!txtCode->isReadOnly() && txtCode->isEnabled() && txtCode->isVisible()) txtCode->setFocus();
    // Comes last, after the load has filled the fields, so that the loaded values are the baseline
    // and do not count as changes themselves.
    m_entries.markSaved();
}

void frmBuildProductDept::cmdOptions_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        // A new entry belongs to a location, so none can be started without one.
        if (cboLocation->currentText().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please select location!"));
            return;
        }
        // The blank code is what makes the tab handler start a new entry; without it the last
        // selected item would be loaded.
        mstrItemID.clear();
        // The detail tab opens even when an empty list has disabled it: a first item can be added.
        tabBuildFile->setTabEnabled(kDetailTab, true);
        // Setting the index to the page already in front signals no change, so the handler has to
        // be called by hand.
        if (tabBuildFile->currentIndex() == kDetailTab) tabBuildFile_Click();
        else tabBuildFile->setCurrentIndex(kDetailTab);
        break;
    case 1:
        line(102);
        // Column 0 holds the item code, and Rows() includes the heading, so more than one row
        // means there is an item. With nothing listed the code is blank and the message follows;
        // going on would open a new entry instead of an edit.
        mstrItemID = grdListing->Rows() > 1 ? grdListing->TextMatrix(grdListing->Row(), 0) : QString();
        if (mstrItemID.isEmpty()) {
            ui::MsgBox(QStringLiteral("Unable to Edit item with no data from the list"), ui::Buttons::OK, ui::Icon::Information,
                       QStringLiteral("Message"));
            return;
        }
        tabBuildFile->setTabEnabled(kDetailTab, true);
        tabBuildFile->setCurrentIndex(kDetailTab);
        break;
    case 2:
        line(104);
        RefreshData();
        break;
    case 3:
        line(106);
        printList();
        break;
    case 4:
        line(108);
        unload();
        break;
    default:
        break;
    }
}

void frmBuildProductDept::cmdCancel_Click()
{
    line(100);
    // No question is asked here; changes are dropped, since the next opening of the tab loads the
    // fields again.
    tabBuildFile->setCurrentIndex(kDeptListTab);
}

void frmBuildProductDept::cmdChild_Click()
{
    line(100);
    frmChildItems w;
    // The location comes from the fields kept for the detail tab and not from the combo box. All
    // five values are handed over before load(), and a load that returns False shows no window.
    w.LocationID = m_detailLocationID;
    w.LocationName = m_detailLocationName;
    w.MotherItemID = txtCode->text().trimmed();
    w.ChildItemID = txtItemID->text().trimmed();
    w.ChildItemDesc = txtItemName->text();
    line(102);
    if (!w.load()) return;
    line(104);
    ui::current().execModal(&w);
}

void frmBuildProductDept::cmdShowPrices_Click()
{
    line(100);
    // The MDRP test comes first, so such an item gets this message, with its list cost as the
    // price, whether or not Socialize is on.
    if (mblnMDRPItem) {
        ui::MsgBox(QStringLiteral("Item is an MDRP drug.\r\nSelling Price: ") + txtListCost->text(), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("MDRP Drug"));
        return;
    }
    if (!gclsSwitches.Socialize()) return;
    line(102);
    const QString name = QStringLiteral("frmSocializeSellingPrices");
    // The window is created by its registered name, so this file needs no header for it, and a
    // name that yields no window gives a message. The pointer owns the window and deletes it when
    // the handler returns.
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    if (!w) {
        ui::MsgBox(QStringLiteral("Edit Prices: the window %1 is not built yet.").arg(name), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    line(104);
    // The values are passed as Qt properties because the concrete class is not known here. Qt does
    // not complain at compile time about a wrong property name, so these two strings must match
    // that window's own.
    w->setProperty("LocationID", m_detailLocationID);
    w->setProperty("ItemID", txtCode->text().trimmed());
    auto* window = ui::Window::of(w.get());
    auto* dialog = qobject_cast<QDialog*>(w.get());
    // The object has to be both a ui::Window, to be loaded, and a QDialog, to be run modally. If
    // either is missing or the load fails, nothing is shown.
    if (!window || !dialog || !window->load()) return;
    line(106);
    ui::current().execModal(dialog);
}

// A single click already opens the item: the code is taken from the clicked row and the edit
// option is run.
void frmBuildProductDept::grdListing_Click()
{
    line(100);
    if (grdListing->Rows() > 1) mstrItemID = grdListing->TextMatrix(grdListing->Row(), 0);
    cmdOptions_Click(1);
}

void frmBuildProductDept::grdListing_DblClick()
{
    grdListing_Click();
}

// The enabled test matters because the grid is disabled on the detail tab and for an empty list; a
// row change signalled then must not replace the code in use.
void frmBuildProductDept::grdListing_RowColChange()
{
    if (grdListing->isEnabled() && grdListing->Rows() > 1) mstrItemID = grdListing->TextMatrix(grdListing->Row(), 0);
}

// Enter edits the current item. A letter or digit starts a new search instead: it replaces the
// text in the search box, the cursor goes behind it and the focus follows, so the next keys
// continue the word. Zeroing KeyCode keeps the grid from acting on the same key.
void frmBuildProductDept::grdListing_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    line(100);
    if (KeyCode == 13) {
        KeyCode = 0;
        cmdOptions_Click(1);
        return;
    }
    const QString typed = QString(QChar(KeyCode)).toUpper();
    if ((typed >= QLatin1String("A") && typed <= QLatin1String("Z")) || modTools::IsNumeric(typed)) {
        txtSearch->setText(typed);
        txtSearch->setCursorPosition(int(typed.size()));
        txtSearch->setFocus();
        KeyCode = 0;
    }
}

// RefreshData reads the buttons itself, so the index is not used. A search typed earlier was used
// up by its own listing, and re-sorting lists the whole location again.
void frmBuildProductDept::optSorting_Click(int Index)
{
    Q_UNUSED(Index);
    line(100);
    RefreshData();
}

void frmBuildProductDept::chkActive_Click()
{
    line(100);
    RefreshData();
}

void frmBuildProductDept::cboLocation_Change()
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) {
        // The tag must be set before the refresh, which takes the location ID from it. On a text
        // that is no valid location the tag is emptied and m_locationValid turned off, and
        // tabBuildFile_Click then refuses the detail tab.
        cboLocation->setTag(id);
        line(102);
        RefreshData();
        m_locationValid = true;
    } else {
        cboLocation->setTag(QString());
        m_locationValid = false;
    }
}

void frmBuildProductDept::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii >= 'a' && KeyAscii <= 'z') KeyAscii = QChar(KeyAscii).toUpper().unicode();
}

void frmBuildProductDept::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != 13) return;
    line(100);
    KeyCode = 0;
    // A scanned bar code becomes its item's code; any other text is searched as typed.
    QString text = txtSearch->text();
    const QString resolved = ResolveBarcode(text);
    if (resolved != text) txtSearch->setText(resolved);
    // Set just before the listing, which copies and clears it; any refresh in between would use
    // the search up.
    mstrSearchText = txtSearch->text();
    line(102);
    RefreshData();
    if (grdListing->isEnabled() && grdListing->isVisible()) grdListing->setFocus();
}

// Reads the location's items, binds them and selects the first one, ending on the list tab. With
// no location chosen, or after a cancelled read, it still runs to the end with zero rows, so the
// captions and button states are right for an empty list.
void frmBuildProductDept::RefreshData()
{
    line(200);
    // Counted at the start, before anything can fail; Form_Load compares this number to learn
    // whether choosing the default location already listed the items.
    ++m_listings;
    ui::WaitCursor wait;
    InventListOrder order = InventListOrder::Code;
    if (optSorting[1]->isChecked()) order = InventListOrder::Description;
    else if (optSorting[2]->isChecked()) order = InventListOrder::Supplier;
    else if (optSorting[3]->isChecked()) order = InventListOrder::Class;
    const QString search = mstrSearchText;
    // The search serves one listing; whatever lists next lists every item again.
    mstrSearchText.clear();
    line(202);
    db::Rows rows;
    // An empty tag means that no valid location is chosen; the query is skipped and the rows stay
    // empty.
    if (!cboLocation->Tag().isEmpty()) {
        // A large location's list takes seconds: read with progress, and a cancelled read lists nothing.
        const auto progress = ui::current().progress(this, QStringLiteral("the location's items"));
        try {
            rows = sp_Inv_ListInventByLocation(Connection(), cboLocation->Tag(), search, order, chkActive->isChecked(), progress->reader());
        } catch (const db::ReadStopped&) {
            rows.clear();
        }
    }
    line(204);
    mblnHasRecords = !rows.isEmpty();
    grdListing->setEnabled(mblnHasRecords);
    grdListing->setRedraw(false);
    QStringList captions;
    for (const DeptListColumn& c : kDeptColumns) captions << QLatin1String(c.caption);
    // Three blank captions for the hidden columns 11 to 13, then the one for column 14.
    captions << QString() << QString() << QString() << QStringLiteral("Last Order Date");
    grdListing->bind(rows, captions);
    // A column is never narrower than its heading.
    const QFontMetrics fm = grdListing->horizontalHeader()->fontMetrics();
    // Takes the larger of the converted width and the heading's own width plus 18 pixels: a
    // heading that measures 110 pixels gets at least 128, even if its width in the table comes out
    // smaller.
    auto width = [&](int col, int twips) { return std::max(ui::FlexGrid::twips(twips), fm.horizontalAdvance(captions.value(col)) + 18); };
    for (int i = 0; i < int(std::size(kDeptColumns)); ++i) {
        grdListing->setColWidth(i, width(i, kDeptColumns[i].width));
        const Qt::Alignment a = (kDeptColumns[i].right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        grdListing->setColAlignment(i, a);
        grdListing->gridModel()->setHeaderAlignment(i, a);
    }
    // The extra columns are touched only when the grid has them, that is, when it has at least 15
    // columns.
    if (grdListing->Cols() > kLastOrderCol) {
        for (int col : {kActiveMasterCol, kStockLevelCol, kOnHandCol}) grdListing->setColWidth(col, 0);
        grdListing->setColWidth(kLastOrderCol, width(kLastOrderCol, 1400));
    }
    if (mblnHasRecords) {
        line(206);
        colourRows();
        grdListing->setRow(1);
        // Set directly, because selecting row 1 need not signal a change if the grid already stood
        // there, and the code of the former list would remain.
        mstrItemID = grdListing->TextMatrix(1, 0);
    }
    grdListing->setRedraw(true);
    for (int i : {1, 2, 3}) cmdOptions[i]->setEnabled(mblnHasRecords);
    line(210);
    // From the detail tab the change of index runs the tab handler, which updates the buttons; on
    // the list tab nothing is signalled, so the update is called here.
    if (tabBuildFile->currentIndex() != kDeptListTab) tabBuildFile->setCurrentIndex(kDeptListTab);
    else UpdateBottonStatus(kDeptListTab);
}

// Model rows start at 0 with the first item, unlike the grid's, where row 0 is the heading. With 5
// on hand and a level of 10 the row gets the below-level colour even if the item is inactive; with
// 10 on hand and a level of 10 it does not, as the comparison is strict.
void frmBuildProductDept::colourRows()
{
    ui::GridModel* model = grdListing->gridModel();
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const double onHand = model->value(r, kOnHandCol).toDouble();
        const double level = model->value(r, kStockLevelCol).toDouble();
        // Below the stock level wins over inactive in the item master.
        if (onHand < level) model->setRowBackColor(r, kBelowLevel);
        else if (model->value(r, kActiveMasterCol).toString() == QLatin1String("Inactive")) model->setRowBackColor(r, kInactiveInMaster);
    }
}

void frmBuildProductDept::printList()
{
    line(300);
    const bool itemStatus = chkActive->isChecked();
    const QString path = modTools::GetReportPath(QStringLiteral("rptInventMasterByLocation.rpt"));
    line(302);
    {
        ui::WaitCursor wait;
        // Opened without values; the loop below fills the parameters by name. The inner block ends
        // the wait cursor before the export question is shown.
        OpenMainReport(path, QVariantList{});
    }
    line(304);
    for (int i = 0; i < gobjReport->parameterCount(); ++i) {
        report::ParameterField& field = gobjReport->parameter(i);
        // Names are compared trimmed and in upper case, and the location ID is accepted with or
        // without a leading @. A parameter with any other name is left as the report has it.
        const QString name = field.templateName().trimmed().toUpper();
        if (name == QLatin1String("LOCATIONID") || name == QLatin1String("@LOCATIONID")) field.setValue(cboLocation->Tag());
        else if (name == QLatin1String("LOCATIONNAME")) field.setValue(cboLocation->currentText());
        else if (name == QLatin1String("ITEMSTATUS")) field.setValue(itemStatus);
    }
    gobjReport->setDocumentText(1, Company);
    line(306);
    // Either answer leads on to the viewer; Yes writes the workbook first.
    if (ui::MsgBox(QStringLiteral("Do you want to export the file?"), ui::Buttons::YesNo, ui::Icon::Information) == ui::Answer::Yes) {
        line(308);
        // The name is the report's own without its extension, then the current time to the second,
        // then .xlsx, so exports made at different seconds do not overwrite each other. The time
        // is written with dots because Windows file names cannot contain colons.
        const QString file = QDir(MyDocumentsFolder())
                                 .filePath(QFileInfo(path).completeBaseName() + QLatin1Char('.') +
                                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd.HH.mm.ss")) +
                                           QStringLiteral(".xlsx"));
        {
            ui::WaitCursor wait;
            gobjReport->exportExcel(file);
        }
        ui::MsgBox(QStringLiteral("Report was successfully exported to ") + QDir::toNativeSeparators(file), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("Information"));
    }
    line(310);
    ShowReportViewer(false, QStringLiteral("Inventory Masterfile -") + cboLocation->currentText());
}

// The tag is cleared first, so no earlier cabinet stays chosen. Without any cabinets the combo's
// entries are left untouched; otherwise a blank entry comes first, which lets the user choose
// none, and the others show the name and carry the ID.
void frmBuildProductDept::LoadCabinet()
{
    cboCabinet->setTag(QString());
    const db::Rows rows = sp_Inv_LoadCabinets(Connection());
    if (rows.isEmpty()) return;
    QList<ui::DataCombo::Entry> entries;
    entries.append({QString(), QString()});   // no cabinet
    for (const db::Row& r : rows) entries.append({r.text(QStringLiteral("CabinetName")), r.text(QStringLiteral("CabinetID"))});
    cboCabinet->setEntries(entries);
}
