/*
 * Defines the main window's menus as one flat table of rows, each holding its parent's name, its
 * own name, caption, shortcut, state and command. Small helpers fill the rows, and most commands
 * describe a window through mainwindow::OpenWindow and pass it to frmInvMain::open() with the
 * item. The tree exists just in the parent names, not in the nesting of the code. items() builds
 * the table on first use and keeps it, topMenus() gives the roots, and find() looks a row up by
 * name. Site and switch conditions are read when a command runs, not when the table is built.
 */
#include "mainwindow/MenuTable.h"

#include "mainwindow/ImageList2.h"
#include "mainwindow/WindowCommands.h"
#include "mainwindow/frmInvMain.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"

#include <cstring>

namespace menu {

namespace {

using W = mainwindow::OpenWindow;

// These four names are keys with two uses: build() gives them as the parent of first-level rows,
// and topMenus() gives them as the names of the roots. Sharing the constants keeps both sides
// equal. A row whose parent matches neither a root nor a submenu would have no place in the tree.
constexpr const char* kTransaction = "mnuTransactionEntry";
constexpr const char* kMaintenance = "mnuMaintenance";
constexpr const char* kReports = "mnuReports";
constexpr const char* kWindow = "mnuWindow";

// The comparison is exact and case-sensitive, so a client name of "govrt" does not count as
// "GOVRT". The name is read at each call. The table calls this from inside its commands, so a
// choice by site follows the client name in force at the click and not the one at the time the
// table was built.
bool atSite(const char* site)
{
    return modInventory::gstrClientName == QLatin1String(site);
}

// The window description is captured by value, because the temporaries written in build() are gone
// long before a menu item is clicked. The lambda is not mutable, so a run cannot alter the stored
// copy, and each click starts from the same description. The item travels along with it to
// frmInvMain::open().
Command open(const W& command)
{
    return [command](frmInvMain& m, const Item& item) { m.open(command, item); };
}

// The window a command opens after choosing between two by a condition read when it runs.
Command openEither(std::function<bool()> first, const W& whenTrue, const W& otherwise)
{
    // The capture copies the condition and both descriptions, even though the descriptions arrive
    // as references. Both exist from the time the table is built, but one alone is opened per run.
    // For mnuPriceTablePharmacy, PriceTablePharmacyRange() giving true opens
    // frmSocializePriceRange with ItemType 0, and giving false opens frmSocializeRoomRates.
    return [=](frmInvMain& m, const Item& item) { m.open(first() ? whenTrue : otherwise, item); };
}

// The full form, to which the other command rows come down. The braces fill Item by position, so
// the order here must follow the order of its fields; the false says that the row is not a
// submenu. Name and caption are held as plain char pointers, so they must be literals or other
// text that lives as long as the table.
Item leaf(const char* parent, const char* name, const char* caption, const char* shortcut, unsigned state, Command command)
{
    return {parent, name, caption, shortcut, state, false, std::move(command)};
}

// The short form for the common case: no shortcut, and shown. The number of arguments picks the
// overload, so a row that needs a shortcut or another state has to give both. mnuAdjustCM, for
// example, passes "" as its shortcut to be able to pass Hidden | Disabled.
Item leaf(const char* parent, const char* name, const char* caption, Command command)
{
    return leaf(parent, name, caption, "", Shown, std::move(command));
}

// Differs from the short leaf() in the state alone. The row stays in the table with its command,
// so find() still returns it, and showing it takes no more than a change from hidden() to leaf()
// in build().
Item hidden(const char* parent, const char* name, const char* caption, Command command)
{
    return leaf(parent, name, caption, "", Hidden, std::move(command));
}

// For rows that have a place in the menu but no action, such as mnuCascade or mnuCorrPR. The empty
// braces leave the command unset, so code that runs a row's command has to check that there is one
// before calling it.
Item nothing(const char* parent, const char* name, const char* caption, unsigned state = Shown)
{
    return leaf(parent, name, caption, "", state, {});
}

// The true marks the row as a submenu; it gets neither a shortcut nor a command. Its children are
// not listed here but name it as their parent, and this can go deeper than one level:
// mnuSubsidiaryLedger has the parent mnuOldFormat, which has the parent mnuPurchaseLedger, which
// hangs under mnuReports. Renaming a submenu therefore means changing the parent text of its rows
// too.
Item sub(const char* parent, const char* name, const char* caption, unsigned state = Shown)
{
    return {parent, name, caption, "", state, true, {}};
}

// The caption "-" is what makes the row a separator, since isSeparator() tests for that text and
// nothing else. It still takes a name and a state, so a dividing line can be found and hidden like
// other rows; mnusep101 and mnuSep11 start out hidden.
Item separator(const char* parent, const char* name, unsigned state = Shown)
{
    return {parent, name, "-", "", state, false, {}};
}

// The two receiving-report lists: one window per summary code, each with its own icon.
W purchaseRecording()
{
    // Shared by mnuPurchase and the hidden mnuAdvancePosting, so both open the list in the same
    // way. mnuReturn opens the same frmRRHeader but writes its own description, with the summary
    // code RS and the other icon. A change meant for both lists has to be made in both places.
    return W("frmRRHeader").value("SummaryCode", QStringLiteral("PU")).withIcon(ImageList2::PurchaseRecording).focus();
}

// One window serves many reports, and ReportType tells it which: "21" for expiring drugs, "27" for
// cancelled RO. The code is passed as text here, while frmPurchaseLedger gets a number under the
// same name, so the kind of value has to follow the window. The result is a bare description;
// callers add the title, the controls to show or hide, and modal() where they want it.
W reportRange(const char* reportType)
{
    return W("frmReportRangeDate").value("ReportType", QLatin1String(reportType));
}

// The two arguments together select the printout: 1 with "PU" is used for Print Invoice, 2 with
// "PU" for the receiving reports, and 1 with "RS" for the returns to a supplier. Changing one
// without the other gives a different combination. As with reportRange(), the title, the controls
// and modal() are left to the caller.
W printInvoice(int whatReport, const char* summaryCode)
{
    return W("frmPrintInvoice").value("WhatReport", whatReport).value("SummaryCode", QLatin1String(summaryCode));
}

// Adds the purchase type to the receiving report, "1" for regular purchases up to "5" for
// consignment. The description is complete with modal(), so a row just wraps it in open(). It
// shows chkPrintLotNumber, as mnuPRR does, but leaves out that row's requests to show frmIncludes
// and cmdProceed.
W receivingReportByType(const char* puType)
{
    return printInvoice(2, "PU").value("PU_Type", QLatin1String(puType)).title(QStringLiteral("Print Receiving Report")).show("chkPrintLotNumber").modal();
}

// The issuance reports: at GOVRT by transaction type with the purchase type hidden, elsewhere
// the issuance window with its report-option frame.
Command issuance(int optionAtGovrt, int option)
{
    // The two windows number their reports differently, which is why there are two arguments. By
    // Item is issuance(6, 5): frmIssuanceTransType gets ReportOption 6 at GOVRT, and frmIssuance
    // gets 5 elsewhere. Swapping them would hand each window the other's number. Detailed happens
    // to be 1 in both. mnuByTargetLoc writes its own pair, because its second window also has to
    // show the target location controls.
    return openEither([] { return atSite("GOVRT"); },
                      W("frmIssuanceTransType").value("ReportOption", optionAtGovrt).hide("Label1_3").hide("cboTransType").modal(),
                      W("frmIssuance").value("ReportOption", option).show("Frame1").modal());
}

// Two rows share this window and differ in the mode: 1 for the plain date range list, 2 for the
// one with negative stocks. The mode travels through a global and not through value(), so this
// needs a command of its own instead of open(). Other rows that open frmMasterInvListForDate pass
// a ReportType and leave the global as it is.
Command formularyForDateRange(short reportMode)
{
    return [reportMode](frmInvMain& m, const Item& item) {
        // Set before open(), since the window is shown modally and a value written afterwards
        // would come too late for it.
        modInventory::gintReportMode = reportMode;
        m.open(W("frmMasterInvListForDate").modal(), item);
    };
}

// Fast and slow moving items: the location is offered where the switch says so.
Command movingItems(const char* reportType, const char* caption, bool (clsSwitches::*withLocation)() const)
{
    // The switch arrives as a pointer to a member function, so one body serves both the fast and
    // the slow list, each with its own switch. The two texts are captured as pointers, not copied,
    // and must therefore be literals. The caption becomes the window's title and can differ from
    // the menu's: "Fast Moving Items" opens a window titled "Fast Moving Drugs".
    return [=](frmInvMain& m, const Item& item) {
        // Read at each run, so a changed switch takes effect at the next click without rebuilding
        // the table. The parentheres around the member access are required, because a call binds
        // more tightly than the .* operator.
        const bool location = (modInventory::gclsSwitches.*withLocation)();
        // The label and its box get the same condition, so they appear or vanish together. The
        // classification pair is hidden whatever the switch says.
        m.open(reportRange(reportType)
                   .title(QLatin1String(caption))
                   .shownIf("lblLocation", location)
                   .shownIf("cboLocation", location)
                   .hide("lblClassification")
                   .hide("cboClassification")
                   .modal(),
               item);
    };
}

// Rows of one menu follow each other in the order written, and each submenu row stands ahead of
// the rows that name it as parent. Keep that order when adding rows, so that a single pass over
// the table meets a parent before its children. A new row also needs a name of its own: find()
// stops at the first match, and handler() derives its text from the name.
std::vector<Item> build()
{
    // Short names for the parent column of first-level rows. Rows inside a submenu write that
    // submenu's name out instead, so the first argument shows at a glance how deep a row sits.
    const char* T = kTransaction;
    const char* M = kMaintenance;
    const char* R = kReports;
    // Each command is made here but none is run: the windows are merely described, and the
    // conditions wait inside lambdas. The vector copies its rows out of the initializer list,
    // commands included, which happens once because items() keeps the result. The names given to
    // value(), show() and hide() are plain text, so the compiler cannot catch a misspelt one.
    std::vector<Item> v = {
        // ------------------------------------------------------------ Transaction Entry
        leaf(T, "mnuPPMPAllocation", "PPMP Allocation", open(W("frmAPPHeader"))),
        leaf(T, "mnuRequestOrders", "Request Orders", open(W("frmRequestOrderHeader").modal())),
        leaf(T, "mnuPr", "Purchase Requisition", open(W("frmRIVHeader"))),
        leaf(T, "mnuPO", "Purchase Order", "Ctrl+O", Shown, open(W("frmPOHeader"))),
        hidden(T, "mnuPOMultipleDelete", "Purchase Order without Movement", open(W("frmPOTrash"))),
        separator(T, "mnuSeparator01"),
        leaf(T, "mnuPurchase", "Purchase Recording", open(purchaseRecording())),
        leaf(T, "mnuRRCorrection", "Purchase Recording Correction", open(W("frmRRAdjust").modal())),
        leaf(T, "mnuWithdraw", "Withdrawal Posting", "Ctrl+W", Shown,
             open(W("frmWithdrawHeader").at(30, 30).withIcon(ImageList2::Withdrawal).focus())),
        leaf(T, "mnuWithdrawCorrection", "Withrawal Posting Correction none Retail", open(W("frmWithdrawalCorrection").at(30, 1500).modal())),
        leaf(T, "mnuItemWithdrawal", "Item to Item Withdrawal (Conversion)", open(W("frmTransferItem"))),
        leaf(T, "mnuReturn", "Return to Supplier", "Ctrl+R", Shown,
             open(W("frmRRHeader").value("SummaryCode", QStringLiteral("RS")).withIcon(ImageList2::ReturnToSupplier).focus())),
        separator(T, "mnuSeparator1"),
        hidden(T, "mnuReqPayment", "Request for Payment", open(W("frmReqPaymentHeader"))),
        separator(T, "mnusep101", Hidden),
        hidden(T, "mnuAdvancePosting", "Advance Posting", open(purchaseRecording())),
        sub(T, "mnuCorrections", "Corrections", Hidden),
        nothing("mnuCorrections", "mnuCorrPR", "Purchase Recording"),
        nothing("mnuCorrections", "mnuCorrWP", "Withdrawal Posting"),
        nothing("mnuCorrections", "mnuCorrRS", "Return to Supplier"),
        separator(T, "mnuSep11", Hidden),
        leaf(T, "mnuExit", "Exit", "Ctrl+X", Shown, [](frmInvMain& m, const Item&) { m.Exit(); }),

        // ------------------------------------------------------------ Maintenance
        leaf(M, "mnuCount", "Adjust Physical Count", "Ctrl+A", Shown, open(W("frmAdjustCount").focus())),
        leaf(M, "mnuAdjustCM", "Adjust Credit Memo Balance", "", Hidden | Disabled, open(W("frmAdjustCreditMemo").focus())),
        hidden(M, "mnuItemWithdraw", "Item to Item Withdrawal", open(W("frmTransferItem"))),
        hidden(M, "mnuReversedTransaction", "Reversed Transaction", open(W("frmReverseTransaction").modal())),
        separator(M, "mnuSeparator2"),
        leaf(M, "mnuProduct", "Product Table (Master File)", "Ctrl+I", Shown, open(W("frmBuildProduct").focus())),
        leaf(M, "mnuDeptProductTable", "Update Product Table (Location)", open(W("frmBuildProductDept").focus())),
        leaf(M, "mnuLocation", "Location Table", "Ctrl+L", Shown, open(W("frmBuildLocation").focus())),
        leaf(M, "mnuSupplier", "Supplier Table", "Ctrl+D", Shown, open(W("frmBuildSupplier").focus())),
        leaf(M, "mnuProductClass", "Product Classification Table", "Ctrl+G", Shown, open(W("frmBuildClassification"))),
        sub(M, "mnuPriceTable", "Price Table"),
        leaf("mnuPriceTable", "mnuEditRoomRates", "Edit Room Rates", open(W("frmSocializeRoomRates").modal())),
        leaf("mnuPriceTable", "mnuPriceTablePharmacy", "Pharmacy",
             openEither([] { return modInventory::gclsSwitches.PriceTablePharmacyRange(); },
                        W("frmSocializePriceRange").value("ItemType", 0).modal(), W("frmSocializeRoomRates").modal())),
        leaf("mnuPriceTable", "mnuPriceTableCSR", "CSR", open(W("frmSocializePriceRange").value("ItemType", 1).modal())),
        leaf(M, "mnuTerms", "Terms of Payment Table", "Ctrl+T", Shown, open(W("frmBuildTerms").focus())),
        leaf(M, "mnuUOM", "Unit of Measure Table", open(W("frmBuildUnitOfMeasure").focus())),
        leaf(M, "mnuCategory", "Category", open(W("frmBuildCategory").focus())),
        leaf(M, "mnuSubClass", "Sub Classification", open(W("frmBuildSubClass").focus())),
        leaf(M, "mnuGrpType", "Group Type", open(W("frmGroupType").focus())),
        hidden(M, "mnuLocationType", "Location Type", open(W("frmBuildLocationType").focus())),
        hidden(M, "mnuBusinessType", "Business Type", open(W("frmBuildBusinessType").focus())),
        leaf(M, "mnuAntibioticClass", "Antibiotic Classification", open(W("frmBuildAntibioticClassification").focus())),
        leaf(M, "mnuDivision", "Division ", open(W("frmBuildDivision").focus())),
        leaf(M, "mnuSection", "Section", open(W("frmBuildFile").value("BuildFileType", QStringLiteral("Sections")).modal())),
        leaf(M, "mnuPrescription", "Prescription", open(W("frmBuildPrescription").focus())),
        separator(M, "mnuSepPhar"),
        leaf(M, "mnuCardType", "Pharmacy Card Type", open(W("frmCardType").focus())),
        leaf(M, "mnuDiscountedItems", "Card Discounted Items", open(W("frmCardDiscountedItems").modal())),
        separator(M, "mnuSeparator4"),
        leaf(M, "mnuKit", "Kit Type", open(W("frmBuildKit").focus())),
        leaf(M, "mnuKitItems", "Kit Items", open(W("frmBuildKitItems").modal())),
        leaf(M, "mnuKitAssembly", "Kit Assembly", open(W("frmKitAssembly").modal())),
        separator(M, "mnuSeparator5"),
        // In-patient and out-patient prices are separate windows: a list loaded for one kind is
        // never updated or printed as the other.
        leaf(M, "mnuUpdateSellingPriceIn", "Update Inpatient Selling Price",
             open(W("frmUpdateSellingPrice").value("UpdateInOut", QStringLiteral("IN")).focus())),
        leaf(M, "mnuUpdateSellingPriceOut", "Update Outpatient Selling Price",
             open(W("frmUpdateSellingPrice").value("UpdateInOut", QStringLiteral("OUT")).focus())),
        hidden(M, "mnuUpdateHMOSellingPriceIn", "Update HMO Inpatient Selling Price",
               open(W("frmUpdateHMOSellingPrice").value("TransType", 2).value("InOrOut", QStringLiteral("I")).focus())),
        hidden(M, "mnuUpdateHMOSellingPriceOut", "Update HMO Outpatient Selling Price",
               open(W("frmUpdateHMOSellingPrice").value("TransType", 2).value("InOrOut", QStringLiteral("O")).focus())),
        nothing(M, "mnuUpdateVASellingPriceIn", "Update VA Inpatient Selling Price", Hidden),
        nothing(M, "mnuUpdateVASellingPriceOut", "Update VA Outpatient Selling Price", Hidden),
        separator(M, "mnuSeparator6"),
        leaf(M, "mnuRecompute", "Recompute Inventory Balance ", open(W("frmRecompute").modal())),
        hidden(M, "mnuUSCB", "Update Stock Card Balance", [](frmInvMain& m, const Item& item) { m.UpdateStockCardBalance(item, false); }),
        leaf(M, "mnuUpdateStockLocation", "Update Stock Card Balance (Per Location)",
             [](frmInvMain& m, const Item& item) { m.UpdateStockCardBalance(item, true); }),
        separator(M, "mnuSeparator7"),
        sub(M, "mnuProcurementPlanSettings", "Procurement Plan Settings"),
        leaf("mnuProcurementPlanSettings", "mnuBuildProcurementMethods", "Procurement Methods",
             open(W("frmBuildFile").value("BuildFileType", QStringLiteral("Procurement Methods")).modal())),
        leaf("mnuProcurementPlanSettings", "mnuBuildSourceOfFundings", "Source of Fundings",
             open(W("frmBuildFile").value("BuildFileType", QStringLiteral("Source of Fundings")).modal())),
        leaf(M, "mnuSetting", "System Setting", open(W("frmOptions").modal())),
        leaf(M, "mnuPageSetup", "Printer Setup", [](frmInvMain& m, const Item&) { m.PrinterSetup(); }),
        separator(M, "mnuSep1001"),
        hidden(M, "mnuSQLQueryGen", "SQL Query Generator", open(W("frmQuery").modal())),
        leaf(M, "mnuUserSettings", "User Settings", [](frmInvMain& m, const Item& item) { m.UserSettings(item); }),

        // ------------------------------------------------------------ Reports
        leaf(R, "mnuStockCard", "Stock Card", "Ctrl+K", Shown, open(W("frmStockCard").focus())),
        leaf(R, "mnuMasterInv", "Master Inventory List (by Location)", open(W("frmMasterInvList").modal())),
        sub(R, "mnuReportMasterListConsolidated", "Master Inventory List (Consolidated)"),
        leaf("mnuReportMasterListConsolidated", "mnuReportMasterListConsolidated_DrugandNonDrug", "Drug and Non Drug Classification",
             open(W("frmMasterInvConsolidated").value("ReportType", 1).modal())),
        leaf("mnuReportMasterListConsolidated", "mnuReportMasterListConsolidated_AllClassification", "All Classification",
             open(W("frmMasterInvConsolidated").value("ReportType", 2).modal())),
        leaf(R, "mnuMasterBir", "Master Inventory List (BIR) ", open(W("frmMasterInvListBIR").value("ReportType", QStringLiteral("")))),
        leaf(R, "mnuReportMasterListFormulary", "Master Inventory List (Formulary)",
             open(W("frmMasterInvListFormulary").value("isKitCostReport", false).modal())),
        leaf(R, "mnuMasterForDateRange", "Master Inventory List Formulary (Date Range) ", formularyForDateRange(1)),
        leaf(R, "mnuNegativeFormulary", "Master Inventory List Formulary (Date Range)  Negative Stocks", formularyForDateRange(2)),
        nothing(R, "mnuMasterInvList_BySupplier", "Master Inventory List (By Supplier)"),
        leaf(R, "mnuItemMonitoringPerItem", "Item Monitoring Per Item", [](frmInvMain& m, const Item& item) { m.PrintItemMonitoringPerItem(item); }),
        leaf(R, "mnuInvListPerItem", "Inventory List Per Item",
             open(W("frmPurchaseLedger_Item").value("ReportType", 2).title(QStringLiteral("Master Inventory List Per Item")).modal())),
        leaf(R, "mnuAuditTrail", "Audit Trail Logs", open(W("frmAuditTrail"))),
        leaf(R, "mnuListPerLocation", "Inventory List Per Location", [](frmInvMain& m, const Item& item) { m.PrintInventoryListPerLocation(item); }),
        sub(R, "mnuKitReports", "Kit Reports"),
        leaf("mnuKitReports", "mnuKitItemsReport", "Kit Items Report", [](frmInvMain& m, const Item&) { m.PrintKitItems(); }),
        leaf("mnuKitReports", "mnuKitCostSummary", "Kit Cost Summary", open(W("frmMasterInvListFormulary").value("isKitCostReport", true).modal())),
        sub(R, "mnuRandomListPhysicalCountEntry", "Random List Physical Count Entry"),
        leaf("mnuRandomListPhysicalCountEntry", "mnuPhysicalCountSupplies", "Supplies", open(W("frmRandomPhysicalCountList").value("ListType", 1))),
        leaf("mnuRandomListPhysicalCountEntry", "mnuPhysicalCountDrugs", "Drugs", open(W("frmRandomPhysicalCountList").value("ListType", 0))),
        sub(R, "mnuPurchaseLedger", "Purchase Subsidiary Ledger"),
        leaf("mnuPurchaseLedger", "mnuAllItmems", "Per Item", open(W("frmPurchaseLedger_Item").value("ReportType", 1).modal())),
        leaf("mnuPurchaseLedger", "mnuSLAS", "&All Suppliers",
             open(W("frmIssuanceTransType").value("ReportOption", 2).show("Label1_2").show("cboLocation").show("chkAll").modal())),
        leaf("mnuPurchaseLedger", "mnuSLBS", "&By Supplier", open(W("frmPurchaseLedger_Supplier").value("ReportType", 1).modal())),
        leaf("mnuPurchaseLedger", "mnuRRConsolidated", "&Consolidated", open(W("frmDateRange").show("chkAll").modal())),
        sub("mnuPurchaseLedger", "mnuOldFormat", "SL Old Format"),
        leaf("mnuOldFormat", "mnuSubsidiaryLedger", "&Subsidiary Ledger", open(W("frmPurchaseLedger").value("ReportType", 1).modal())),
        leaf("mnuOldFormat", "mnuFreeGoods", "&FreeGoods", open(W("frmPurchaseLedger").value("ReportType", 2).modal())),
        leaf("mnuOldFormat", "mnuInitialStocks", "&Intital Stocks", open(W("frmPurchaseLedger").value("ReportType", 3).modal())),
        leaf("mnuOldFormat", "mnuReplacements", "&Replacements", open(W("frmPurchaseLedger").value("ReportType", 4).modal())),
        hidden("mnuPurchaseLedger", "mnuEP", "&Emergency Purchases", open(W("frmIssuance").value("ReportOption", 4).modal())),
        hidden("mnuPurchaseLedger", "mnuByClass", "By &Classification", open(W("frmIssuanceTransType").value("ReportOption", 5).modal())),
        hidden("mnuPurchaseLedger", "mnuPurchaseSubsidiarybyLocation", "By Location", open(W("frmPurchaseSubsidiarybyLocation").modal())),

        sub(R, "mnuStockReport", "Stocks Report"),
        leaf("mnuStockReport", "mnuOverStock", "Over Stocked Report ", open(W("frmMonitor").value("Overstock", 1).value("WhatReport", 7).modal())),
        leaf("mnuStockReport", "mnuUnderStock", "Under Stocked Report", open(W("frmMonitor").value("Overstock", 2).value("WhatReport", 8).modal())),
        sub(R, "mnuForOrder", "For Order "),
        leaf("mnuForOrder", "mnuBelowStock", "Below Minimum Stock Level", open(W("frmMasterInvListBIR").value("ReportType", QStringLiteral("1")))),
        leaf("mnuForOrder", "mnuFOGeneric", "By Generic", open(W("frmFormulary").value("ReportType", 3).modal())),
        leaf("mnuForOrder", "mnuFOBB", "By Brand", open(W("frmFormulary").value("ReportType", 4).modal())),
        sub(R, "mnuPurchaseOrder", "Summary of Issuances"),
        nothing("mnuPurchaseOrder", "mnuSIRP", "by Report Period", Hidden | Disabled),
        leaf("mnuPurchaseOrder", "mnuRPDetailed", "Detailed", issuance(1, 1)),
        leaf("mnuPurchaseOrder", "mnuRPByItem", "By Item", issuance(6, 5)),
        leaf("mnuPurchaseOrder", "mnuClass", "By Classification", open(W("frmIssuance").value("ReportOption", 7).show("Frame1").modal())),
        leaf("mnuPurchaseOrder", "mnuByTargetLoc", "Search by Target Location",
             openEither([] { return atSite("GOVRT"); },
                        W("frmIssuanceTransType").value("ReportOption", 7).hide("Label1_3").hide("cboTransType").modal(),
                        W("frmIssuance").value("ReportOption", 8).show("cboTargetLocation").show("Label1_3").show("Frame1").modal())),
        leaf("mnuPurchaseOrder", "mnuSIYR", "Yearly Report", "", Hidden | Disabled, open(W("frmIssuancesTabular").value("ReportType", 1).modal())),
        sub(R, "mnuPriceList", "Price List"),
        leaf("mnuPriceList", "mnuPriceAll", "All Locations", [](frmInvMain& m, const Item&) { m.PrintPriceListAll(); }),
        leaf("mnuPriceList", "mnuPerLocation", "Per Location",
             open(W("frmMasterInvListBIR").value("ReportType", QStringLiteral("3")).title(QStringLiteral("Price List")).hide("dtpReportDate").hide("Label1_0"))),
        leaf("mnuPriceList", "mnuPriceByClassProduct", "by Classification/Product Name", open(W("frmPriceList").modal())),
        leaf("mnuPriceList", "mnuPriceFormulary", "by Formulary", open(W("frmFormulary").value("ReportType", 2).modal())),
        leaf(R, "mnuReportFormulary", "Formulary Report", open(W("frmFormulary").value("ReportType", 1).modal())),
        sub(R, "mnuReportExpiringDrugs", "Expiring Drugs"),
        leaf("mnuReportExpiringDrugs", "mnuExpiredPurchase", "From Purchases",
             openEither([] { return atSite("QEF") || atSite("WOTRA"); },
                        reportRange("21").title(QStringLiteral("Expiring Drugs")).hide("cboLocation").hide("lblLocation").modal(),
                        W("frmExpiringDrugs").value("ExpiredType", 1).modal())),
        leaf("mnuReportExpiringDrugs", "mnuExpiredTransfers", "From Stock Transfers", open(W("frmExpiringDrugs").value("ExpiredType", 2).modal())),
        leaf("mnuReportExpiringDrugs", "mnuExpiredInventory", "From Inventory Count", open(W("frmExpiringDrugs").value("ExpiredType", 3).modal())),
        leaf(R, "mnuReportUnderStock", "Inventory Monitoring", open(W("frmMonitor").value("WhatReport", 1).modal())),
        leaf(R, "mnuInventoryMonitoringSummary", "Inventory Monitoring Summary",
             open(W("frmMasterInvListForDate").value("ReportType", 2).title(QStringLiteral("Inventory Monitoring Summary")).modal())),
        leaf(R, "mnuInventoryReport", "Inventory Report", "", Hidden | Disabled, open(W("frmMonitor").value("WhatReport", 2))),
        sub(R, "mnuSummaryOfSales", "Summary of Sales"),
        leaf("mnuSummaryOfSales", "mnuSummaryOfSalesbyLocation", "Summary of Sales by Location", open(W("frmConsolidated").value("ReportOption", 2).modal())),
        leaf("mnuSummaryOfSales", "mnuSummaryOfSalesAllLocation", "Summary of Sales All Location", open(W("frmConsolidated").value("ReportOption", 2).modal())),
        leaf(R, "mnuROCancelled", "Cancelled RO", open(reportRange("27").title(QStringLiteral("Cancelled RO")).modal())),
        leaf(R, "mnuPrintInvoice", "Print Invoice", open(printInvoice(1, "PU").hide("frmIncludes").hide("cmdProceed").hide("chkRRShort").modal())),
        leaf(R, "mnuPRR", "Print Receiving Report",
             open(printInvoice(2, "PU").title(QStringLiteral("Print Receiving Report")).show("frmIncludes").show("cmdProceed").show("chkPrintLotNumber").modal())),
        sub(R, "mnuPRRbyType", "Print Receiving Report by Type"),
        leaf("mnuPRRbyType", "mnuRRRegular", "Regular Purchase", open(receivingReportByType("1"))),
        leaf("mnuPRRbyType", "RREmergency", "Emergecy Purchase", open(receivingReportByType("2"))),
        leaf("mnuPRRbyType", "mnuRRFree", "Free Goods", open(receivingReportByType("3"))),
        leaf("mnuPRRbyType", "mnuRRDonations", "Donations", open(receivingReportByType("4"))),
        leaf("mnuPRRbyType", "mnuRRConsignment", "Consignment", open(receivingReportByType("5"))),
        leaf(R, "mnuPrintMRIS", "Print MRIS", open(W("frmPrintMRIS").modal())),
        leaf(R, "mnuPrintReturnsByDoc", "Print Return to Supplier (by Document #)",
             open(printInvoice(1, "RS").hide("dtEndDate").hide("dtpReportDate").hide("Label1_0").hide("Label5").modal())),
        leaf(R, "mnuReportOnCorrections", "Report on Corrections", open(W("frmMonitor").value("WhatReport", 4).modal())),
        leaf(R, "mnuProofListPriceIncrease", "Print Price Increase/Decrease Proof List",
             openEither([] { return atSite("TRUK"); }, W("frmPriceIncreaseProoflistFromMaster").value("ReportType", 1).modal(), W("frmProofList"))),

        sub(R, "mnuPhysicalOption", "Print Physical Count"),
        leaf("mnuPhysicalOption", "mnuPhysical", "New Format",
             open(W("frmMasterInvListDate").show("chkNegative").hide("dtpReportDate").hide("Label1_0").modal())),
        leaf("mnuPhysicalOption", "mnuPhysicalOld", "Old Format", open(W("frmIssuance").value("ReportOption", 6).oneInstance())),
        hidden(R, "mnuPurchaseSummary", "Purchase Summary", open(W("frmPurchaseLedger").value("ReportType", 5).modal())),
        hidden(R, "mnInvSummary", "Inventory Summary", open(W("frmCorrectionReport").value("ReportType", 2).modal())),
        leaf(R, "mnuCCU", "Cost Center Utilization", open(W("frmMonitor").value("WhatReport", 3).modal())),
        leaf(R, "mnuUPR", "Unprocessed PR Report", open(W("frmFormulary").value("ReportType", 5).modal())),
        leaf(R, "mnuUndPR", "Undelivered PO Report", open(W("frmFormulary").value("ReportType", 6).modal())),
        leaf(R, "mnuUndeliveredItems", "Undelivered Items Report", open(W("frmMonitor").value("WhatReport", 10).modal())),
        leaf(R, "mnuPRQuery", "PR Query", open(W("frmPRQuery"))),
        hidden(R, "mnuDiscountReport", "Report Discount From Supplier", open(reportRange("1").modal())),
        hidden(R, "mnuPOandPR", "Summary of PO and PR", open(W("frmSumofPoandPr").modal())),
        sub(R, "mnuRR", "List of Receiving Report"),
        leaf("mnuRR", "mnuRRall", "All Receiving Report",
             open(reportRange("2").title(QStringLiteral("List of Receiving Reports")).hide("cboLocation").hide("lblLocation").modal())),
        leaf("mnuRR", "mnuSRR", "Per Supplier Receiving Report", open(W("frmPurchaseLedger_Supplier").value("ReportType", 2).modal())),
        leaf("mnuRR", "mnuLRR", "Per Location Receiving Report",
             open(reportRange("3").title(QStringLiteral("List of Receiving Reports")).show("cboLocation").show("lblLocation").modal())),
        leaf(R, "mnuClassReport", "Item Classification Report", [](frmInvMain& m, const Item&) { m.PrintItemClassification(); }),
        leaf(R, "mnuFastMovingReport", "Fast Moving Items", movingItems("22", "Fast Moving Drugs", &clsSwitches::EnableLocationInFastMovingReport)),
        sub(R, "mnuFastMovingReport_QEF", "Fast Moving Drugs", Hidden),
        leaf("mnuFastMovingReport_QEF", "mnuFastMovingByRank", "by Rank", open(reportRange("12").title(QStringLiteral("Fast Moving Drugs by Rank")).modal())),
        leaf("mnuFastMovingReport_QEF", "mnuFastMovingByUnitCost", "by Unit Cost",
             open(reportRange("13").title(QStringLiteral("Fast Moving Drugs by Cost")).modal())),
        leaf("mnuFastMovingReport_QEF", "mnuFastMovingByTotalCost", "by Total Cost",
             open(reportRange("14").title(QStringLiteral("Fast Moving Drugs by Total NetCost")).modal())),
        leaf(R, "mnuSlowMovingDrugs", "Slow Moving Items", movingItems("23", "Slow Moving Drugs", &clsSwitches::EnableLocationInSlowMovingDrugs)),
        leaf(R, "mnuNonMovingItems", "Non Moving Items",
             [](frmInvMain& m, const Item& item) {
                 // This row needs its own lambda because the site decides about two controls, not
                 // about the whole window. The description is made anew in each run, so what is
                 // hidden for one click does not carry over to the next.
                 W w = reportRange("26").title(QStringLiteral("Non Moving Items"));
                 // The result is not assigned back, so this step relies on hide() changing w
                 // itself. At QEF the location label and box are left alone.
                 if (!atSite("QEF")) w.hide("lblLocation").hide("cboLocation");
                 // The classification pair is hidden at every site. Outside QEF that makes four
                 // hidden controls, at QEF two.
                 m.open(w.hide("lblClassification").hide("cboClassification").modal(), item);
             }),
        sub(R, "mnuDOH", "DOH Report"),
        hidden("mnuDOH", "mnuDOHReport", "DOH Report",
               open(reportRange("5").hide("cboLocation").hide("lblLocation").title(QStringLiteral("Essential Drugs Report")).modal())),
        hidden("mnuDOH", "mnuDOHReportUpload", "DOH Report for Upload",
               open(reportRange("15").hide("cboLocation").hide("lblLocation").title(QStringLiteral("Essential Drugs Report")).modal())),
        leaf("mnuDOH", "mnuDOHReportUploadXML", "DOH Report for Upload XML", open(W("frmDohReportXML").modal())),
        hidden(R, "mnuMonitoringReport", "Inventory Monitoring and Cost of Sales",
               open(reportRange("6").title(QStringLiteral("Inventory Monitoring and Cost of Sales Report")).modal())),
        hidden(R, "mnuMonitoringReport2", "Inventory Monitoring and Cost of Sales 2",
               open(reportRange("11").title(QStringLiteral("Inventory Monitoring Report")).modal())),
        hidden(R, "mnuSummaryReportofSales", "Summary Report of Sales",
               open(W("frmConsolidated").value("ReportOption", 1).title(QStringLiteral("Summary Report of Sales")).modal())),
        hidden(R, "mnuPOReport", "Outstanding Purchase Orders and Back Order",
               open(reportRange("8").title(QStringLiteral("Outstanding Purchase Orders and Back Orders Report")).modal())),
        hidden(R, "mnuReceivingReport", "List of Created Receiving Reports",
               open(reportRange("9").title(QStringLiteral("List of Receiving Report")).modal())),
        hidden(R, "mnuForOrderDailyConsumption", "For Order Daily Consumption",
               open(W("frmConsolidatedClassification").title(QStringLiteral("Inventory Reordering Report")).modal())),
        hidden(R, "mnuSummPerLocation", "Summary Master Per Location", open(W("frmSummaryMasterInvList"))),
        hidden(R, "mnuNonMovingInventoryReport", "Non Moving Inventory Report", open(W("frmIssuance").value("ReportOption", 9).oneInstance())),
        hidden(R, "mnuInventoryCount", "Inventory Count Analysis - Work Forward", open(W("frmMonitor").value("WhatReport", 5).modal())),
        hidden(R, "mnuWorkBackward", "Inventory Count Analysis - Work Backward", open(W("frmMonitor").value("WhatReport", 6).modal())),
        hidden(R, "mnuConsRep", "Consumption Report",
               open(W("frmMasterInvListBIR").value("ReportType", QStringLiteral("5")).title(QStringLiteral("Consumption Report")).disable("dtpReportDate").modal())),
        sub(R, "mnuConsRepWarehouse", "Consumption Report"),
        leaf("mnuConsRepWarehouse", "mnuConsumptionDetailed", "Detailed",
             open(reportRange("16").title(QStringLiteral("Summary Of Consumption")).hide("cboClassification").modal())),
        leaf("mnuConsRepWarehouse", "mnuConsumptionSummarized", "Summarized",
             open(reportRange("20").title(QStringLiteral("Summary Of Consumption")).hide("cboClassification").modal())),
        hidden(R, "mnuPriceAdjustment", "Price Adjustment Report",
               open(reportRange("18").title(QStringLiteral("Montly Price Adjustment Report")).hide("lblClassification").hide("cboClassification").modal())),

        hidden(R, "mnuBOHHistory", "BOH Adjustment History",
               open(reportRange("17").title(QStringLiteral("BOH Adjustment History Report")).hide("lblClassification").hide("cboClassification").modal())),
        hidden(R, "mnuCriticalStock", "Critical Stock", open(W("frmCriticalStock").modal())),
        sub(R, "mnuPOListreport", "List of PO Report"),
        leaf("mnuPOListreport", "mnuPOAll", "ALL PO Report", open(W("frmPOReport").value("ReportType", QStringLiteral("1")).oneInstance())),
        leaf("mnuPOListreport", "mnuPOCancelled", "Cancelled", open(W("frmPOReport").value("ReportType", QStringLiteral("2")).oneInstance())),
        leaf("mnuPOListreport", "mnuPOCompleted", "Completed", open(W("frmPOReport").value("ReportType", QStringLiteral("3")).oneInstance())),
        leaf("mnuPOListreport", "mnuPOUnprocessed", "Unprocessed", open(W("frmPOReport").value("ReportType", QStringLiteral("4")).oneInstance())),
        leaf("mnuPOListreport", "mnuPOwithBackOrder", "With BackOrder", open(W("frmPOReport").value("ReportType", QStringLiteral("5")).oneInstance())),
        leaf(R, "mnuRTP", "Requisition to Purchase Logbook",
             open(W("frmPOReport").value("ReportType", QStringLiteral("6")).title(QStringLiteral("Requisition to Purchase Logbook")).oneInstance())),
        leaf(R, "mnuTopSupplier", "Top Supplier", open(W("frmMonitor").value("WhatReport", 9).modal())),
        leaf(R, "mnuPRPOMonitoring", "PR and PO Monitoring",
             open(W("frmMasterInvListForDate").value("ReportType", 1).title(QStringLiteral("PR and PO Monitoring")).modal())),
        leaf(R, "mnuPriceTrack", "Price List Change Tracking",
             open(reportRange("24").title(QStringLiteral("Price Change Tracking")).hide("lblClassification").hide("cboClassification"))),
        leaf(R, "mnuLeadTime", "Inventory LeadTime Analysis",
             open(reportRange("25").title(QStringLiteral("Inventory LeadTime Analysis")).hide("lblLocation").hide("cboLocation")
                      .hide("lblClassification").hide("cboClassification").modal())),
        leaf(R, "mnuSOA", "Statement of Accountability (SOA)",
             open(reportRange("28").title(QStringLiteral("Statement of Accountability")).hide("cboClassification").modal())),

        // ------------------------------------------------------------ Window (never shown)
        nothing(kWindow, "mnuCascade", "&Cascade"),
        nothing(kWindow, "mnuTileHorizontal", "Tile &Horizontal"),
        nothing(kWindow, "mnuTileVertical", "Tile &Vertical"),
    };
    return v;
}

} // namespace

// Compares the text and not the pointers, because equal literals need not share one address. The
// caption must not be null, as strcmp() reads it unchecked. A caption that merely contains a dash,
// such as "Inventory Count Analysis - Work Forward", is not a separator.
bool Item::isSeparator() const
{
    return std::strcmp(caption, "-") == 0;
}

QString Item::handler() const
{
    // The purchase-requisition command has always been reported under this spelling.
    if (std::strcmp(name, "mnuPr") == 0) return QStringLiteral("mnuPR_Click");
    // The suffix is added to the name as it stands, with no prefix expected: mnuPO gives
    // "mnuPO_Click" and RREmergency gives "RREmergency_Click". Renaming a row in build() therefore
    // changes the text returned here as well.
    return QLatin1String(name) + QStringLiteral("_Click");
}

// The list is made at the first call, and the reference stays valid until the program ends. These
// roots are a type of their own and do not appear in items(). The Window menu is hidden here, at
// its root, while its three rows carry the state Shown; changing this one entry is what would
// bring them into view.
const std::vector<TopMenu>& topMenus()
{
    static const std::vector<TopMenu> menus = {
        {kTransaction, "&Transaction Entry", Shown},
        {kMaintenance, "&Maintenance", Shown},
        {kReports, "&Reports", Shown},
        {kWindow, "&Window", Hidden},
    };
    return menus;
}

// build() runs at the first call, and later calls return the same vector. Nothing can add or
// remove rows through the const reference, so addresses of rows, such as those find() returns,
// stay valid until the program ends. Building reads neither the client name nor the switches, so
// the first call may come before those are set.
const std::vector<Item>& items()
{
    static const std::vector<Item> table = build();
    return table;
}

// Goes through the rows in order and compares names exactly, so "mnuPr" is found and "mnuPR" is
// not. Hidden rows, separators and submenus are found like others, but the top menus are not:
// find("mnuReports") gives nullptr, because that name is held in topMenus(). Callers have to test
// for nullptr before using the result.
const Item* find(const char* name)
{
    // The loop variable must stay a reference. Its address is what is returned, and the address of
    // a copy would be dead as soon as the function ends.
    for (const Item& i : items())
        if (std::strcmp(i.name, name) == 0) return &i;
    return nullptr;
}

} // namespace menu
