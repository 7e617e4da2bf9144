// Every command of the four menus, chosen as the user chooses it, against stand-in windows: which
// window opens, what its load saw, its caption and controls, modal or not, where the focus goes;
// one instance per window and values; the notice for a window not built yet; failures.
#include "AppError.h"
#include "mainwindow/MenuFakes.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"

#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

using namespace modInventory;
using mainwindowtest::FakeWindow;

namespace {

// Tells check() what to expect of the display. Modal must add one entry to the modal windows; the
// other two must add none and appear among the modeless ones, and ModelessFocus also demands that
// the window has the focus. For an item that opens nothing the mode is not read.
enum Mode { Modal, Modeless, ModelessFocus };

// One row of expectations for check(). The values are compared in full, so a value the command
// sets but the row does not list is a failure too. The site is put into gstrClientName before the
// command runs, because some commands open another window or hide other controls depending on it.
struct Case {
    const char* item;
    const char* window;     // nullptr: the item opens nothing
    QVariantMap values;     // what the window's load saw
    const char* caption;    // nullptr: the window keeps its own
    const char* controls;   // "+shown -hidden !disabled", separated by blanks
    Mode mode;
    const char* site;
};

class MenuCommandsTest : public mainwindowtest::MainWindowTest {
protected:
    // The order matters: the base fixture comes first, then rights and switches, and openMain()
    // last, because the menu is built with what stands at the load. With everything granted, a
    // command that does nothing fails for its own reasons and not for want of a right.
    void SetUp() override
    {
        MainWindowTest::SetUp();
#define GRANT(name, cond) name = true;
        // The list macro applies GRANT to each right it holds, setting the global of that name;
        // the second argument is not needed here. A right added to the list is thus granted
        // without a change to this fixture.
        INV_USER_RIGHTS(GRANT)
#undef GRANT
#define GRANT_REPORT(name) name = true;
        INV_REPORT_RIGHTS(GRANT_REPORT)
#undef GRANT_REPORT
        // The items created disabled that switches enable.
        for (const char* key : {"6", "15", "16", "116"}) seedSwitch(QLatin1String(key), 1);
        // Every command window gets a handler that cancels it at once, so no modal window waits
        // for a user. They are registered for all names because a window can be modal for one
        // command and modeless for another, as frmIssuance is for mnuEP and mnuPhysicalOld.
        for (const QString& name : mainwindowtest::commandWindowNames())
            ui.onModal(name, [](QDialog*) { return int(QDialog::Rejected); });
        openMain();
    }

    // Needed between rows: a window left open would be brought forward by the next command with
    // the same values, while check() expects a newly created one. The events are processed so that
    // the closing is complete before the next row.
    void closeOpenWindows()
    {
        for (QWidget* w : ui.modelessShown()) w->close();
        QApplication::processEvents();
    }

    // Checks one case; the window opened, or null.
    FakeWindow* check(const Case& c)
    {
        SCOPED_TRACE(c.item);
        // The lists of created and modal windows grow over the whole test, so the counts before
        // the command are kept and the differences compared.
        const int before = int(created.size());
        const int modalsBefore = int(ui.modalsShown().size());
        // Set before the command is chosen, because the commands look at the site when they run,
        // not when the menu is loaded.
        gstrClientName = QLatin1String(c.site);
        choose(c.item);
        QApplication::processEvents();
        // An item without a window must be silent as well: nothing created, and no notice shown.
        if (!c.window) {
            EXPECT_EQ(int(created.size()), before);
            EXPECT_TRUE(ui.messages().isEmpty());
            return nullptr;
        }
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        // Exactly one window may have been made. An open window used again would give none, and a
        // command that built a spare one would give two.
        EXPECT_EQ(int(created.size()), before + 1);
        FakeWindow* w = last(QLatin1String(c.window));
        if (!w) {
            ADD_FAILURE() << "no window " << c.window;
            return nullptr;
        }
        EXPECT_EQ(w->loads, 1);
        // The values, set before the load, with their types.
        QStringList seen, wanted;
        // Name, type and value go into one text, so a number and the same digit as text differ:
        // "ReportType=int:1" is not "ReportType=QString:1". Both maps are walked in key order, so
        // the order of the pairs in a row does not matter.
        for (auto it = w->seen.cbegin(); it != w->seen.cend(); ++it) seen << it.key() + QLatin1Char('=') + it->typeName() + QLatin1Char(':') + it->toString();
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) wanted << it.key() + QLatin1Char('=') + it->typeName() + QLatin1Char(':') + it->toString();
        EXPECT_EQ(seen, wanted);
        EXPECT_EQ(w->windowTitle(), c.caption ? QString::fromUtf8(c.caption) : QLatin1String(c.window));
        QStringList changed;
        // Collects each control that is no longer shown and enabled. isHidden() tells whether the
        // control itself was hidden; isVisible() would be False for all controls of a modal
        // window, which has already closed by now.
        for (const QString& name : FakeWindow::controlNames()) {
            QWidget* control = w->control(name);
            if (control->isHidden()) changed << QLatin1Char('-') + name;
            if (!control->isEnabled()) changed << QLatin1Char('!') + name;
        }
        QStringList expected;
        // A "+" step names a control that must be shown, which is the state not collected above,
        // so it is left out of this comparison and checked on its own below. Any control hidden or
        // disabled without being named in the row makes the lists differ.
        for (const QString& step : QString::fromLatin1(c.controls).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!step.startsWith(QLatin1Char('+'))) expected << step;
        }
        // Sorting both lists frees the rows from following the order of controlNames().
        changed.sort();
        expected.sort();
        EXPECT_EQ(changed, expected);
        for (const QString& step : QString::fromLatin1(c.controls).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step.startsWith(QLatin1Char('+'))) {
                EXPECT_FALSE(w->control(step.mid(1))->isHidden()) << step.toStdString();
            }
        }
        if (c.mode == Modal) {
            EXPECT_EQ(int(ui.modalsShown().size()), modalsBefore + 1);
            // The count before the command is also the index of the newest entry. value() gives an
            // empty name when the entry is missing, so the check fails without reading past the
            // list.
            EXPECT_EQ(ui.modalsShown().value(modalsBefore), QLatin1String(c.window));
        } else {
            EXPECT_EQ(int(ui.modalsShown().size()), modalsBefore);
            EXPECT_TRUE(ui.modelessShown().contains(w));
            if (c.mode == ModelessFocus) {
                EXPECT_EQ(QApplication::focusWidget(), w);
            }
        }
        return w;
    }
};

// Values of the cases.
QVariantMap V() { return {}; }
// The overloads build the value map of a row from up to three pairs of name and value, so that a
// row stays on one line. Without arguments the map is empty, meaning that the command hands
// nothing over.
QVariantMap V(const char* name, const QVariant& v) { return {{QLatin1String(name), v}}; }
QVariantMap V(const char* n1, const QVariant& v1, const char* n2, const QVariant& v2) { return {{QLatin1String(n1), v1}, {QLatin1String(n2), v2}}; }
QVariantMap V(const char* n1, const QVariant& v1, const char* n2, const QVariant& v2, const char* n3, const QVariant& v3)
{
    return {{QLatin1String(n1), v1}, {QLatin1String(n2), v2}, {QLatin1String(n3), v3}};
}
// Makes a text value explicit. It matters because check() compares types: frmPOReport gets its
// ReportType as the text "1", frmPurchaseLedger as the number 1.
QVariant S(const char* text) { return QString::fromLatin1(text); }

const char* const kNoCaption = nullptr;

TEST_F(MenuCommandsTest, EveryCommandOpensItsWindowAsItsRowSays)
{
    // An item appears more than once when its command depends on the site. With "GOVRT"
    // mnuRPDetailed opens frmIssuanceTransType, with "ZEV" frmIssuance; the "govrt" row shows that
    // case counts. mnuNonMovingItems keeps the same window but also hides the location controls
    // for "ZEV". Item names have to match the menu table exactly, including those without the
    // usual beginning, such as "RREmergency" and "mnInvSummary".
    const Case cases[] = {
        // Transaction Entry
        {"mnuPPMPAllocation", "frmAPPHeader", V(), kNoCaption, "", Modeless, ""},
        {"mnuRequestOrders", "frmRequestOrderHeader", V(), kNoCaption, "", Modal, ""},
        {"mnuPr", "frmRIVHeader", V(), kNoCaption, "", Modeless, ""},
        {"mnuPO", "frmPOHeader", V(), kNoCaption, "", Modeless, ""},
        {"mnuPOMultipleDelete", "frmPOTrash", V(), kNoCaption, "", Modeless, ""},
        {"mnuPurchase", "frmRRHeader", V("SummaryCode", S("PU")), kNoCaption, "", ModelessFocus, ""},
        {"mnuRRCorrection", "frmRRAdjust", V(), kNoCaption, "", Modal, ""},
        {"mnuWithdraw", "frmWithdrawHeader", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuWithdrawCorrection", "frmWithdrawalCorrection", V(), kNoCaption, "", Modal, ""},
        {"mnuItemWithdrawal", "frmTransferItem", V(), kNoCaption, "", Modeless, ""},
        {"mnuReturn", "frmRRHeader", V("SummaryCode", S("RS")), kNoCaption, "", ModelessFocus, ""},
        {"mnuReqPayment", "frmReqPaymentHeader", V(), kNoCaption, "", Modeless, ""},
        {"mnuAdvancePosting", "frmRRHeader", V("SummaryCode", S("PU")), kNoCaption, "", ModelessFocus, ""},
        {"mnuCorrPR", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuCorrWP", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuCorrRS", nullptr, V(), kNoCaption, "", Modal, ""},
        // Maintenance
        {"mnuCount", "frmAdjustCount", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuAdjustCM", "frmAdjustCreditMemo", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuItemWithdraw", "frmTransferItem", V(), kNoCaption, "", Modeless, ""},
        {"mnuReversedTransaction", "frmReverseTransaction", V(), kNoCaption, "", Modal, ""},
        {"mnuProduct", "frmBuildProduct", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuDeptProductTable", "frmBuildProductDept", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuLocation", "frmBuildLocation", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuSupplier", "frmBuildSupplier", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuProductClass", "frmBuildClassification", V(), kNoCaption, "", Modeless, ""},
        {"mnuEditRoomRates", "frmSocializeRoomRates", V(), kNoCaption, "", Modal, ""},
        {"mnuPriceTableCSR", "frmSocializePriceRange", V("ItemType", 1), kNoCaption, "", Modal, ""},
        {"mnuTerms", "frmBuildTerms", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuUOM", "frmBuildUnitOfMeasure", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuCategory", "frmBuildCategory", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuSubClass", "frmBuildSubClass", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuGrpType", "frmGroupType", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuLocationType", "frmBuildLocationType", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuBusinessType", "frmBuildBusinessType", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuAntibioticClass", "frmBuildAntibioticClassification", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuDivision", "frmBuildDivision", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuSection", "frmBuildFile", V("BuildFileType", S("Sections")), kNoCaption, "", Modal, ""},
        {"mnuPrescription", "frmBuildPrescription", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuCardType", "frmCardType", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuDiscountedItems", "frmCardDiscountedItems", V(), kNoCaption, "", Modal, ""},
        {"mnuKit", "frmBuildKit", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuKitItems", "frmBuildKitItems", V(), kNoCaption, "", Modal, ""},
        {"mnuKitAssembly", "frmKitAssembly", V(), kNoCaption, "", Modal, ""},
        {"mnuUpdateSellingPriceIn", "frmUpdateSellingPrice", V("UpdateInOut", S("IN")), kNoCaption, "", ModelessFocus, ""},
        {"mnuUpdateSellingPriceOut", "frmUpdateSellingPrice", V("UpdateInOut", S("OUT")), kNoCaption, "", ModelessFocus, ""},
        {"mnuUpdateHMOSellingPriceIn", "frmUpdateHMOSellingPrice", V("TransType", 2, "InOrOut", S("I")), kNoCaption, "", ModelessFocus, ""},
        {"mnuUpdateHMOSellingPriceOut", "frmUpdateHMOSellingPrice", V("TransType", 2, "InOrOut", S("O")), kNoCaption, "", ModelessFocus, ""},
        {"mnuUpdateVASellingPriceIn", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuUpdateVASellingPriceOut", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuRecompute", "frmRecompute", V(), kNoCaption, "", Modal, ""},
        {"mnuBuildProcurementMethods", "frmBuildFile", V("BuildFileType", S("Procurement Methods")), kNoCaption, "", Modal, ""},
        {"mnuBuildSourceOfFundings", "frmBuildFile", V("BuildFileType", S("Source of Fundings")), kNoCaption, "", Modal, ""},
        {"mnuSetting", "frmOptions", V(), kNoCaption, "", Modal, ""},
        {"mnuSQLQueryGen", "frmQuery", V(), kNoCaption, "", Modal, ""},
        // Reports: stock card, master lists, ledgers
        {"mnuStockCard", "frmStockCard", V(), kNoCaption, "", ModelessFocus, ""},
        {"mnuMasterInv", "frmMasterInvList", V(), kNoCaption, "", Modal, ""},
        {"mnuReportMasterListConsolidated_DrugandNonDrug", "frmMasterInvConsolidated", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuReportMasterListConsolidated_AllClassification", "frmMasterInvConsolidated", V("ReportType", 2), kNoCaption, "", Modal, ""},
        {"mnuMasterBir", "frmMasterInvListBIR", V("ReportType", S("")), kNoCaption, "", Modeless, ""},
        {"mnuReportMasterListFormulary", "frmMasterInvListFormulary", V("isKitCostReport", false), kNoCaption, "", Modal, ""},
        {"mnuMasterInvList_BySupplier", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuInvListPerItem", "frmPurchaseLedger_Item", V("ReportType", 2), "Master Inventory List Per Item", "", Modal, ""},
        {"mnuAuditTrail", "frmAuditTrail", V(), kNoCaption, "", Modeless, ""},
        {"mnuKitCostSummary", "frmMasterInvListFormulary", V("isKitCostReport", true), kNoCaption, "", Modal, ""},
        {"mnuPhysicalCountSupplies", "frmRandomPhysicalCountList", V("ListType", 1), kNoCaption, "", Modeless, ""},
        {"mnuPhysicalCountDrugs", "frmRandomPhysicalCountList", V("ListType", 0), kNoCaption, "", Modeless, ""},
        {"mnuAllItmems", "frmPurchaseLedger_Item", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuSLAS", "frmIssuanceTransType", V("ReportOption", 2), kNoCaption, "+Label1_2 +cboLocation +chkAll", Modal, ""},
        {"mnuSLBS", "frmPurchaseLedger_Supplier", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuRRConsolidated", "frmDateRange", V(), kNoCaption, "+chkAll", Modal, ""},
        {"mnuSubsidiaryLedger", "frmPurchaseLedger", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuFreeGoods", "frmPurchaseLedger", V("ReportType", 2), kNoCaption, "", Modal, ""},
        {"mnuInitialStocks", "frmPurchaseLedger", V("ReportType", 3), kNoCaption, "", Modal, ""},
        {"mnuReplacements", "frmPurchaseLedger", V("ReportType", 4), kNoCaption, "", Modal, ""},
        {"mnuEP", "frmIssuance", V("ReportOption", 4), kNoCaption, "", Modal, ""},
        {"mnuByClass", "frmIssuanceTransType", V("ReportOption", 5), kNoCaption, "", Modal, ""},
        {"mnuPurchaseSubsidiarybyLocation", "frmPurchaseSubsidiarybyLocation", V(), kNoCaption, "", Modal, ""},
        // Reports: stock levels, issuances, prices, expiry, sales, document prints
        {"mnuOverStock", "frmMonitor", V("Overstock", 1, "WhatReport", 7), kNoCaption, "", Modal, ""},
        {"mnuUnderStock", "frmMonitor", V("Overstock", 2, "WhatReport", 8), kNoCaption, "", Modal, ""},
        {"mnuBelowStock", "frmMasterInvListBIR", V("ReportType", S("1")), kNoCaption, "", Modeless, ""},
        {"mnuFOGeneric", "frmFormulary", V("ReportType", 3), kNoCaption, "", Modal, ""},
        {"mnuFOBB", "frmFormulary", V("ReportType", 4), kNoCaption, "", Modal, ""},
        {"mnuSIRP", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuRPDetailed", "frmIssuanceTransType", V("ReportOption", 1), kNoCaption, "-Label1_3 -cboTransType", Modal, "GOVRT"},
        {"mnuRPDetailed", "frmIssuance", V("ReportOption", 1), kNoCaption, "+Frame1", Modal, "ZEV"},
        {"mnuRPDetailed", "frmIssuance", V("ReportOption", 1), kNoCaption, "+Frame1", Modal, "govrt"},   // exact site codes
        {"mnuRPByItem", "frmIssuanceTransType", V("ReportOption", 6), kNoCaption, "-Label1_3 -cboTransType", Modal, "GOVRT"},
        {"mnuRPByItem", "frmIssuance", V("ReportOption", 5), kNoCaption, "+Frame1", Modal, ""},
        {"mnuClass", "frmIssuance", V("ReportOption", 7), kNoCaption, "+Frame1", Modal, "GOVRT"},
        {"mnuByTargetLoc", "frmIssuanceTransType", V("ReportOption", 7), kNoCaption, "-Label1_3 -cboTransType", Modal, "GOVRT"},
        {"mnuByTargetLoc", "frmIssuance", V("ReportOption", 8), kNoCaption, "+cboTargetLocation +Label1_3 +Frame1", Modal, ""},
        {"mnuSIYR", "frmIssuancesTabular", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuPerLocation", "frmMasterInvListBIR", V("ReportType", S("3")), "Price List", "-dtpReportDate -Label1_0", Modeless, ""},
        {"mnuPriceByClassProduct", "frmPriceList", V(), kNoCaption, "", Modal, ""},
        {"mnuPriceFormulary", "frmFormulary", V("ReportType", 2), kNoCaption, "", Modal, ""},
        {"mnuReportFormulary", "frmFormulary", V("ReportType", 1), kNoCaption, "", Modal, ""},
        {"mnuExpiredPurchase", "frmReportRangeDate", V("ReportType", S("21")), "Expiring Drugs", "-cboLocation -lblLocation", Modal, "QEF"},
        {"mnuExpiredPurchase", "frmReportRangeDate", V("ReportType", S("21")), "Expiring Drugs", "-cboLocation -lblLocation", Modal, "WOTRA"},
        {"mnuExpiredPurchase", "frmExpiringDrugs", V("ExpiredType", 1), kNoCaption, "", Modal, "qef"},
        {"mnuExpiredTransfers", "frmExpiringDrugs", V("ExpiredType", 2), kNoCaption, "", Modal, ""},
        {"mnuExpiredInventory", "frmExpiringDrugs", V("ExpiredType", 3), kNoCaption, "", Modal, ""},
        {"mnuReportUnderStock", "frmMonitor", V("WhatReport", 1), kNoCaption, "", Modal, ""},
        {"mnuInventoryMonitoringSummary", "frmMasterInvListForDate", V("ReportType", 2), "Inventory Monitoring Summary", "", Modal, ""},
        {"mnuInventoryReport", "frmMonitor", V("WhatReport", 2), kNoCaption, "", Modeless, ""},
        {"mnuSummaryOfSalesbyLocation", "frmConsolidated", V("ReportOption", 2), kNoCaption, "", Modal, ""},
        {"mnuSummaryOfSalesAllLocation", "frmConsolidated", V("ReportOption", 2), kNoCaption, "", Modal, ""},
        {"mnuROCancelled", "frmReportRangeDate", V("ReportType", S("27")), "Cancelled RO", "", Modal, ""},
        {"mnuPrintInvoice", "frmPrintInvoice", V("SummaryCode", S("PU"), "WhatReport", 1), kNoCaption, "-frmIncludes -cmdProceed -chkRRShort", Modal, ""},
        {"mnuPRR", "frmPrintInvoice", V("SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+frmIncludes +cmdProceed +chkPrintLotNumber", Modal, ""},
        {"mnuRRRegular", "frmPrintInvoice", V("PU_Type", S("1"), "SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+chkPrintLotNumber", Modal, ""},
        {"RREmergency", "frmPrintInvoice", V("PU_Type", S("2"), "SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+chkPrintLotNumber", Modal, ""},
        {"mnuRRFree", "frmPrintInvoice", V("PU_Type", S("3"), "SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+chkPrintLotNumber", Modal, ""},
        {"mnuRRDonations", "frmPrintInvoice", V("PU_Type", S("4"), "SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+chkPrintLotNumber", Modal, ""},
        {"mnuRRConsignment", "frmPrintInvoice", V("PU_Type", S("5"), "SummaryCode", S("PU"), "WhatReport", 2), "Print Receiving Report", "+chkPrintLotNumber", Modal, ""},
        {"mnuPrintMRIS", "frmPrintMRIS", V(), kNoCaption, "", Modal, ""},
        {"mnuPrintReturnsByDoc", "frmPrintInvoice", V("SummaryCode", S("RS"), "WhatReport", 1), kNoCaption, "-dtEndDate -dtpReportDate -Label1_0 -Label5", Modal, ""},
        {"mnuReportOnCorrections", "frmMonitor", V("WhatReport", 4), kNoCaption, "", Modal, ""},
        {"mnuProofListPriceIncrease", "frmPriceIncreaseProoflistFromMaster", V("ReportType", 1), kNoCaption, "", Modal, "TRUK"},
        {"mnuProofListPriceIncrease", "frmProofList", V(), kNoCaption, "", Modeless, ""},
        // Reports: count prints, summaries, receiving lists, movement, health department, consumption
        {"mnuPhysical", "frmMasterInvListDate", V(), kNoCaption, "+chkNegative -dtpReportDate -Label1_0", Modal, ""},
        {"mnuPhysicalOld", "frmIssuance", V("ReportOption", 6), kNoCaption, "", Modeless, ""},
        {"mnuPurchaseSummary", "frmPurchaseLedger", V("ReportType", 5), kNoCaption, "", Modal, ""},
        {"mnInvSummary", "frmCorrectionReport", V("ReportType", 2), kNoCaption, "", Modal, ""},
        {"mnuCCU", "frmMonitor", V("WhatReport", 3), kNoCaption, "", Modal, ""},
        {"mnuUPR", "frmFormulary", V("ReportType", 5), kNoCaption, "", Modal, ""},
        {"mnuUndPR", "frmFormulary", V("ReportType", 6), kNoCaption, "", Modal, ""},
        {"mnuUndeliveredItems", "frmMonitor", V("WhatReport", 10), kNoCaption, "", Modal, ""},
        {"mnuPRQuery", "frmPRQuery", V(), kNoCaption, "", Modeless, ""},
        {"mnuDiscountReport", "frmReportRangeDate", V("ReportType", S("1")), kNoCaption, "", Modal, ""},
        {"mnuPOandPR", "frmSumofPoandPr", V(), kNoCaption, "", Modal, ""},
        {"mnuRRall", "frmReportRangeDate", V("ReportType", S("2")), "List of Receiving Reports", "-cboLocation -lblLocation", Modal, ""},
        {"mnuSRR", "frmPurchaseLedger_Supplier", V("ReportType", 2), kNoCaption, "", Modal, ""},
        {"mnuLRR", "frmReportRangeDate", V("ReportType", S("3")), "List of Receiving Reports", "+cboLocation +lblLocation", Modal, ""},
        {"mnuFastMovingByRank", "frmReportRangeDate", V("ReportType", S("12")), "Fast Moving Drugs by Rank", "", Modal, ""},
        {"mnuFastMovingByUnitCost", "frmReportRangeDate", V("ReportType", S("13")), "Fast Moving Drugs by Cost", "", Modal, ""},
        {"mnuFastMovingByTotalCost", "frmReportRangeDate", V("ReportType", S("14")), "Fast Moving Drugs by Total NetCost", "", Modal, ""},
        {"mnuNonMovingItems", "frmReportRangeDate", V("ReportType", S("26")), "Non Moving Items", "-lblClassification -cboClassification", Modal, "QEF"},
        {"mnuNonMovingItems", "frmReportRangeDate", V("ReportType", S("26")), "Non Moving Items",
         "-lblLocation -cboLocation -lblClassification -cboClassification", Modal, "ZEV"},
        {"mnuDOHReport", "frmReportRangeDate", V("ReportType", S("5")), "Essential Drugs Report", "-cboLocation -lblLocation", Modal, ""},
        {"mnuDOHReportUpload", "frmReportRangeDate", V("ReportType", S("15")), "Essential Drugs Report", "-cboLocation -lblLocation", Modal, ""},
        {"mnuDOHReportUploadXML", "frmDohReportXML", V(), kNoCaption, "", Modal, ""},
        {"mnuMonitoringReport", "frmReportRangeDate", V("ReportType", S("6")), "Inventory Monitoring and Cost of Sales Report", "", Modal, ""},
        {"mnuMonitoringReport2", "frmReportRangeDate", V("ReportType", S("11")), "Inventory Monitoring Report", "", Modal, ""},
        {"mnuSummaryReportofSales", "frmConsolidated", V("ReportOption", 1), "Summary Report of Sales", "", Modal, ""},
        {"mnuPOReport", "frmReportRangeDate", V("ReportType", S("8")), "Outstanding Purchase Orders and Back Orders Report", "", Modal, ""},
        {"mnuReceivingReport", "frmReportRangeDate", V("ReportType", S("9")), "List of Receiving Report", "", Modal, ""},
        {"mnuForOrderDailyConsumption", "frmConsolidatedClassification", V(), "Inventory Reordering Report", "", Modal, ""},
        {"mnuSummPerLocation", "frmSummaryMasterInvList", V(), kNoCaption, "", Modeless, ""},
        {"mnuNonMovingInventoryReport", "frmIssuance", V("ReportOption", 9), kNoCaption, "", Modeless, ""},
        {"mnuInventoryCount", "frmMonitor", V("WhatReport", 5), kNoCaption, "", Modal, ""},
        {"mnuWorkBackward", "frmMonitor", V("WhatReport", 6), kNoCaption, "", Modal, ""},
        {"mnuConsRep", "frmMasterInvListBIR", V("ReportType", S("5")), "Consumption Report", "!dtpReportDate", Modal, ""},
        {"mnuConsumptionDetailed", "frmReportRangeDate", V("ReportType", S("16")), "Summary Of Consumption", "-cboClassification", Modal, ""},
        {"mnuConsumptionSummarized", "frmReportRangeDate", V("ReportType", S("20")), "Summary Of Consumption", "-cboClassification", Modal, ""},
        {"mnuPriceAdjustment", "frmReportRangeDate", V("ReportType", S("18")), "Montly Price Adjustment Report", "-lblClassification -cboClassification", Modal, ""},
        // Reports: balance history, purchase-order lists, monitoring and analysis
        {"mnuBOHHistory", "frmReportRangeDate", V("ReportType", S("17")), "BOH Adjustment History Report", "-lblClassification -cboClassification", Modal, ""},
        {"mnuCriticalStock", "frmCriticalStock", V(), kNoCaption, "", Modal, ""},
        {"mnuPOAll", "frmPOReport", V("ReportType", S("1")), kNoCaption, "", Modeless, ""},
        {"mnuPOCancelled", "frmPOReport", V("ReportType", S("2")), kNoCaption, "", Modeless, ""},
        {"mnuPOCompleted", "frmPOReport", V("ReportType", S("3")), kNoCaption, "", Modeless, ""},
        {"mnuPOUnprocessed", "frmPOReport", V("ReportType", S("4")), kNoCaption, "", Modeless, ""},
        {"mnuPOwithBackOrder", "frmPOReport", V("ReportType", S("5")), kNoCaption, "", Modeless, ""},
        {"mnuRTP", "frmPOReport", V("ReportType", S("6")), "Requisition to Purchase Logbook", "", Modeless, ""},
        {"mnuTopSupplier", "frmMonitor", V("WhatReport", 9), kNoCaption, "", Modal, ""},
        {"mnuPRPOMonitoring", "frmMasterInvListForDate", V("ReportType", 1), "PR and PO Monitoring", "", Modal, ""},
        {"mnuPriceTrack", "frmReportRangeDate", V("ReportType", S("24")), "Price Change Tracking", "-lblClassification -cboClassification", Modeless, ""},
        {"mnuLeadTime", "frmReportRangeDate", V("ReportType", S("25")), "Inventory LeadTime Analysis",
         "-lblLocation -cboLocation -lblClassification -cboClassification", Modal, ""},
        {"mnuSOA", "frmReportRangeDate", V("ReportType", S("28")), "Statement of Accountability", "-cboClassification", Modal, ""},
        // Window: never shown, no commands
        {"mnuCascade", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuTileHorizontal", nullptr, V(), kNoCaption, "", Modal, ""},
        {"mnuTileVertical", nullptr, V(), kNoCaption, "", Modal, ""},
    };
    // Filled while the rows run, so that the check below can compare the rows with the menu table
    // itself.
    QSet<QString> covered;
    for (const Case& c : cases) {
        check(c);
        covered.insert(QLatin1String(c.item));
        closeOpenWindows();
    }
    // Every leaf of the table is covered here or by a test of its own below.
    const QSet<QString> elsewhere = {
        QStringLiteral("mnuExit"), QStringLiteral("mnuPageSetup"), QStringLiteral("mnuUserSettings"), QStringLiteral("mnuUSCB"),
        QStringLiteral("mnuUpdateStockLocation"), QStringLiteral("mnuPriceTablePharmacy"), QStringLiteral("mnuMasterForDateRange"),
        QStringLiteral("mnuNegativeFormulary"), QStringLiteral("mnuItemMonitoringPerItem"), QStringLiteral("mnuListPerLocation"),
        QStringLiteral("mnuKitItemsReport"), QStringLiteral("mnuPriceAll"), QStringLiteral("mnuClassReport"),
        QStringLiteral("mnuFastMovingReport"), QStringLiteral("mnuSlowMovingDrugs"),
    };
    // Submenus and separators run no command and are skipped. Each remaining item has to be
    // accounted for, so an item added to the menu fails this test until it gets a row or a test of
    // its own.
    for (const menu::Item& i : menu::items()) {
        if (i.submenu || i.isSeparator()) continue;
        const QString name = QLatin1String(i.name);
        // Comparing the two booleans with "!=" demands exactly one of them. An item in neither set
        // is untested, and an item in both means that the list of exceptions is out of date.
        EXPECT_TRUE(covered.contains(name) != elsewhere.contains(name)) << i.name;
    }
}

TEST_F(MenuCommandsTest, SwitchesReadWhenTheCommandRuns)
{
    // check() reads the expected row alone, its item and site included. The item and site in front
    // of it serve the trace text, so the two copies have to agree.
    struct SwitchCase { const char* item; const char* key; int on; const char* site; Case expected; };
    // With switch 225 at 0 the fast-moving report hides the location controls, with 1 it shows
    // them. At the site "QEF" they are shown although the switch is 0. Switch 223 decides between
    // two different windows.
    const SwitchCase cases[] = {
        {"mnuPriceTablePharmacy", "223", 1, "", {"mnuPriceTablePharmacy", "frmSocializePriceRange", V("ItemType", 0), kNoCaption, "", Modal, ""}},
        {"mnuPriceTablePharmacy", "223", 0, "", {"mnuPriceTablePharmacy", "frmSocializeRoomRates", V(), kNoCaption, "", Modal, ""}},
        {"mnuFastMovingReport", "225", 1, "", {"mnuFastMovingReport", "frmReportRangeDate", V("ReportType", S("22")), "Fast Moving Drugs",
                                                "+lblLocation +cboLocation -lblClassification -cboClassification", Modal, ""}},
        {"mnuFastMovingReport", "225", 0, "", {"mnuFastMovingReport", "frmReportRangeDate", V("ReportType", S("22")), "Fast Moving Drugs",
                                                "-lblLocation -cboLocation -lblClassification -cboClassification", Modal, ""}},
        {"mnuFastMovingReport", "225", 0, "QEF", {"mnuFastMovingReport", "frmReportRangeDate", V("ReportType", S("22")), "Fast Moving Drugs",
                                                   "+lblLocation +cboLocation -lblClassification -cboClassification", Modal, "QEF"}},
        {"mnuSlowMovingDrugs", "226", 1, "", {"mnuSlowMovingDrugs", "frmReportRangeDate", V("ReportType", S("23")), "Slow Moving Drugs",
                                               "+lblLocation +cboLocation -lblClassification -cboClassification", Modal, ""}},
        {"mnuSlowMovingDrugs", "226", 0, "", {"mnuSlowMovingDrugs", "frmReportRangeDate", V("ReportType", S("23")), "Slow Moving Drugs",
                                               "-lblLocation -cboLocation -lblClassification -cboClassification", Modal, ""}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.key + "=" + std::to_string(c.on) + " " + c.site);
        {
            // The guard from seeding() lives for this block alone and is released before
            // seedSwitch() is called. The old row is deleted first because the same key is used
            // with 1 and then with 0, and two rows would leave open which one counts.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{QStringLiteral("k"), QLatin1String(c.key)}});
        }
        // The main window was already opened in SetUp, so a switch changed here can have an effect
        // only if the command reads it when it runs.
        seedSwitch(QLatin1String(c.key), c.on);
        check(c.expected);
    }
}

TEST_F(MenuCommandsTest, TheReportModeIsSetBeforeTheFormularyWindowLoads)
{
    // The start value of -1 is set by neither command, so a load that never happened cannot pass.
    // The hook copies gintReportMode during the load; if the second command set the mode only
    // afterwards, the hook would still see 1 instead of 2.
    short seen = -1;
    whenLoaded(QStringLiteral("frmMasterInvListForDate"), [&](FakeWindow&) { seen = gintReportMode; });
    for (const auto& [item, mode] : {QPair<const char*, short>{"mnuMasterForDateRange", 1}, {"mnuNegativeFormulary", 2}}) {
        // The mode travels through a global and not through a value of the window, so the row
        // expects an empty value map.
        check({item, "frmMasterInvListForDate", V(), kNoCaption, "", Modal, ""});
        EXPECT_EQ(seen, mode) << item;
    }
}

// ---------------------------------------------------------------------------------- instances

TEST_F(MenuCommandsTest, OneWindowPerValuesTheSameValuesBringItForward)
{
    choose("mnuPurchase");
    FakeWindow* purchases = last(QStringLiteral("frmRRHeader"));
    choose("mnuReturn");
    FakeWindow* returns = last(QStringLiteral("frmRRHeader"));
    // Both commands open frmRRHeader but with different summary codes, "PU" and "RS", and so each
    // gets a window of its own, and both stay open.
    ASSERT_NE(purchases, returns);
    EXPECT_EQ(purchases->SummaryCode.toString(), QStringLiteral("PU"));
    EXPECT_EQ(returns->SummaryCode.toString(), QStringLiteral("RS"));
    EXPECT_TRUE(purchases->isVisible());
    EXPECT_TRUE(returns->isVisible());
    // Purchase Recording again, and Advance Posting: the open list comes forward with the focus.
    choose("mnuPurchase");
    choose("mnuAdvancePosting");
    QApplication::processEvents();
    // Four commands have been chosen and two windows made. Advance Posting hands over "PU" as
    // Purchase Recording does, so it finds that window; the load count of 1 shows that it was
    // brought forward without being loaded again.
    EXPECT_EQ(made(QStringLiteral("frmRRHeader")), 2);
    EXPECT_EQ(purchases->loads, 1);
    EXPECT_EQ(QApplication::focusWidget(), purchases);

    // In-patient and out-patient prices: two windows; the same kind again: the open one.
    choose("mnuUpdateSellingPriceIn");
    choose("mnuUpdateSellingPriceOut");
    choose("mnuUpdateSellingPriceIn");
    // In, out and in again make two windows: the third command finds the one opened by the first.
    EXPECT_EQ(made(QStringLiteral("frmUpdateSellingPrice")), 2);

    // The modeless issuance window is one: a second report chosen while it is open is set on it,
    // which is shown again without loading anew.
    choose("mnuNonMovingInventoryReport");
    FakeWindow* issuances = last(QStringLiteral("frmIssuance"));
    choose("mnuPhysicalOld");
    // Here a different value does not lead to a second window. The first command set ReportOption
    // to 9, and the second changes it to 6 on the open window, whose load count stays at 1.
    EXPECT_EQ(made(QStringLiteral("frmIssuance")), 1);
    EXPECT_EQ(issuances->ReportOption, QVariant(6));
    EXPECT_EQ(issuances->loads, 1);

    // A window closed since opens anew, with the values of this command only.
    choose("mnuKitCostSummary");
    choose("mnuReportMasterListFormulary");
    // The first command left its window with isKitCostReport at True. The window opened next must
    // see False during its load, so no value is carried over from an earlier instance.
    EXPECT_EQ(last(QStringLiteral("frmMasterInvListFormulary"))->seen.value(QStringLiteral("isKitCostReport")), QVariant(false));
    purchases->close();
    choose("mnuPurchase");
    // The purchase list was closed, so a third window is made. The returns list is still open, but
    // it holds "RS" and cannot serve for "PU".
    EXPECT_EQ(made(QStringLiteral("frmRRHeader")), 3);
}

TEST_F(MenuCommandsTest, TheWithdrawalRegisterGoesBackToItsPlace)
{
    choose("mnuWithdraw");
    FakeWindow* w = last(QStringLiteral("frmWithdrawHeader"));
    ASSERT_NE(w, nullptr);
    // Window positions are in screen coordinates, so the corner of the work area is converted to
    // them first, and the expected places are given relative to it.
    const QPoint origin = main().mdiArea->viewport()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(w->pos(), origin + QPoint(2, 2));   // 30 twips
    // Qt sets this attribute when a window is given an icon of its own, so it shows that the
    // command supplied one.
    EXPECT_TRUE(w->testAttribute(Qt::WA_SetWindowIcon));
    // The register is moved away first, so the check after the second command shows that an open
    // window is put back in its place, not merely left there.
    w->move(origin + QPoint(300, 200));
    choose("mnuWithdraw");
    EXPECT_EQ(made(QStringLiteral("frmWithdrawHeader")), 1);
    EXPECT_EQ(w->pos(), origin + QPoint(2, 2));
    QPoint correction;
    // The position is read while the dialog is open, since choose() returns after it has closed.
    // At 15 twips to the pixel, 30 twips are 2 pixels and 1500 twips are 100.
    ui.onModal(QStringLiteral("frmWithdrawalCorrection"), [&](QDialog* d) {
        correction = d->pos();
        return int(QDialog::Rejected);
    });
    choose("mnuWithdrawCorrection");
    EXPECT_EQ(correction, origin + QPoint(2, 100));   // 30 and 1500 twips
}

// Every key the menu shows runs its command while the focus is in a box of a window of the work
// area: the box keeps none of them (Ctrl+A, Ctrl+X are not select-all and cut there), and the
// window's own close key (Ctrl+W) gives way, the window staying open with what was typed.
TEST_F(MenuCommandsTest, TheMenuKeysWorkFromInsideAWindowOfTheWorkArea)
{
    struct Key {
        const char* keys;
        const char* item;
        const char* window;   // nullptr: Exit, which closes the main window
    };
    // Exit has to stay the last row: it closes the main window and the window being typed in, and
    // the loop ends with it.
    const Key keys[] = {
        {"Ctrl+O", "mnuPO", "frmPOHeader"},
        {"Ctrl+W", "mnuWithdraw", "frmWithdrawHeader"},
        {"Ctrl+R", "mnuReturn", "frmRRHeader"},
        {"Ctrl+A", "mnuCount", "frmAdjustCount"},
        {"Ctrl+I", "mnuProduct", "frmBuildProduct"},
        {"Ctrl+L", "mnuLocation", "frmBuildLocation"},
        {"Ctrl+D", "mnuSupplier", "frmBuildSupplier"},
        {"Ctrl+G", "mnuProductClass", "frmBuildClassification"},
        {"Ctrl+T", "mnuTerms", "frmBuildTerms"},
        {"Ctrl+K", "mnuStockCard", "frmStockCard"},
        {"Ctrl+X", "mnuExit", nullptr},
    };
    // The table holds every key the menu shows.
    QStringList shown, tabled;
    // An item counts when its shortcut text is not empty and the item is visible. Both lists are
    // sorted before they are compared, so a key added to or removed from the menu fails here until
    // the table follows.
    for (const menu::Item& i : menu::items())
        if (*i.shortcut && item(i.name)->isVisible()) shown << QLatin1String(i.shortcut);
    for (const Key& k : keys) tabled << QLatin1String(k.keys);
    shown.sort();
    tabled.sort();
    ASSERT_EQ(shown, tabled);

    // A window of the work area with a box being typed in.
    auto* typing = new FakeWindow(QStringLiteral("frmTyping"));
    auto* box = new QLineEdit(typing);
    box->setObjectName(QStringLiteral("txtTyped"));
    typing->layout()->addWidget(box);
    ASSERT_TRUE(typing->load());
    QMdiSubWindow* sub = main().mdiArea->addSubWindow(typing);
    sub->show();
    // A guarded pointer is needed because the last round destroys the sub-window; sub itself may
    // not be used after that.
    const QPointer<QMdiSubWindow> alive(sub);

    for (const Key& k : keys) {
        SCOPED_TRACE(k.keys);
        // Each round puts the focus back into the box, because the command of the round before
        // opened a window that may have taken it. The main window has to be the active one for the
        // box to receive the focus at all.
        QApplication::setActiveWindow(&main());
        main().mdiArea->setActiveSubWindow(sub);
        box->setFocus();
        box->setText(QStringLiteral("TYPED"));
        // With the whole text selected, a key that the box took as an editing command would
        // replace or remove it, and the comparison with "TYPED" below would show that.
        box->selectAll();
        ASSERT_EQ(QApplication::focusWidget(), box);
        const QKeySequence seq(QLatin1String(k.keys));
        ASSERT_EQ(item(k.item)->shortcut(), seq);
        const int before = k.window ? made(QLatin1String(k.window)) : 0;
        // The key goes to the box and not to the menu, as it would from the keyboard, so the box
        // and its sub-window get their chance to claim it first. The sequence holds a single key
        // combination, hence index 0.
        QTest::keyClick(box, seq[0].key(), seq[0].keyboardModifiers());
        QApplication::processEvents();
        if (!k.window) {
            EXPECT_EQ(frmInvMain::instance(), nullptr);
            // After Exit the window may be deleted already or merely hidden and waiting for
            // deletion; both count as closed.
            EXPECT_TRUE(alive.isNull() || !alive->isVisible());
            break;
        }
        // One more window of the expected name shows that the key reached its command once. For
        // Ctrl+W the checks below add that the sub-window did not also take the key as its own
        // close command.
        EXPECT_EQ(made(QLatin1String(k.window)), before + 1);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("TYPED"));
        // Closes what the command opened. The window being typed in was shown directly and not by
        // a command, and the rounds to come rely on it staying open.
        closeOpenWindows();
    }
}

// ---------------------------------------------------------------------------------- not built, failures

TEST_F(MenuCommandsTest, AWindowNotBuiltYetSaysSoAndTheProgramGoesOn)
{
    struct NotBuilt { const char* item; const char* window; const char* says; };
    const NotBuilt cases[] = {
        {"mnuPO", "frmPOHeader", "Purchase Order: the window frmPOHeader is not built yet."},
        {"mnuSLAS", "frmIssuanceTransType", "All Suppliers: the window frmIssuanceTransType is not built yet."},
        {"mnuOverStock", "frmMonitor", "Over Stocked Report: the window frmMonitor is not built yet."},
    };
    for (const NotBuilt& c : cases) {
        ui.clear();
        // Taking the window out of the registry makes it unknown to the command. The notice then
        // begins with the caption of the command and goes on with the name of the window, and its
        // icon marks it as information and not as an error.
        ui::windows::take(QLatin1String(c.window));
        choose(c.item);
        ASSERT_EQ(ui.messages().size(), 1) << c.item;
        EXPECT_EQ(ui.last().text, QLatin1String(c.says));
        EXPECT_EQ(ui.last().icon, ui::Icon::Information);
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    }
    EXPECT_NE(frmInvMain::instance(), nullptr);
}

// Windows of the registry that lack what a command hands over.
class Bare : public QDialog, public ui::Window {
    Q_OBJECT
public:
    // The handlers are wired in the constructor's body, when the object already has the type Bare
    // and its meta-object is the right one. The class declares no values and no controls, so a
    // command finds nothing to hand over to.
    Bare() : ui::Window(this) { wireHandlers(); }
};

class BareWidget : public QWidget, public ui::Window {
    Q_OBJECT
public:
    // The same without the dialog: a plain widget has no modal loop to run, which is what the
    // mnuRecompute row needs.
    BareWidget() : ui::Window(this) { wireHandlers(); }
};

TEST_F(MenuCommandsTest, AFailingCommandShowsItsBoxAndIsAbandoned)
{
    struct Failing { const char* item; const char* window; bool dialog; QString says; };
    // The first three rows each fail at a different step: a value the window lacks, a control it
    // lacks, and a window that is no dialog. mnuOverStock hands over two values and the box names
    // Overstock. An empty text means that the command succeeds, because it asks nothing of the
    // window.
    const Failing cases[] = {
        {"mnuOverStock", "frmMonitor", true, QStringLiteral("The window frmMonitor has no value Overstock.\r\nin Halvorn.frmInvMain.mnuOverStock_Click at line 102")},
        {"mnuRRConsolidated", "frmDateRange", true, QStringLiteral("The window frmDateRange has no control chkAll.\r\nin Halvorn.frmInvMain.mnuRRConsolidated_Click at line 104")},
        {"mnuRecompute", "frmRecompute", false, QStringLiteral("The window frmRecompute cannot be shown modally.\r\nin Halvorn.frmInvMain.mnuRecompute_Click at line 104")},
        {"mnuPr", "frmRIVHeader", true, QString()},          // nothing handed over: it opens
        {"mnuPrintMRIS", "frmPrintMRIS", true, QString()},
    };
    for (const Failing& c : cases) {
        ui.clear();
        ui::windows::take(QLatin1String(c.window));
        // The registered function outlives this round of the loop, so it captures the name and the
        // flag by copy; the text behind the name is a literal and stays valid. The casts give both
        // branches of the conditional the common type it needs.
        ui::windows::add(QLatin1String(c.window), [name = QLatin1String(c.window), dialog = c.dialog]() -> QWidget* {
            QWidget* w = dialog ? static_cast<QWidget*>(new Bare) : static_cast<QWidget*>(new BareWidget);
            w->setObjectName(name);
            return w;
        });
        choose(c.item);
        if (c.says.isEmpty()) {
            EXPECT_TRUE(ui.messages().isEmpty()) << c.item;
            continue;
        }
        ASSERT_EQ(ui.messages().size(), 1) << c.item;
        EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
        EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
        EXPECT_EQ(ui.last().text, c.says);
    }
    // The purchase-requisition command has always been named so in the box.
    EXPECT_EQ(menu::find("mnuPr")->handler(), QStringLiteral("mnuPR_Click"));
    // This handler is simply the item name with "_Click" added. For mnuPr that rule would give
    // another spelling than the box shows, which is why both are pinned here.
    EXPECT_EQ(menu::find("RREmergency")->handler(), QStringLiteral("RREmergency_Click"));
    EXPECT_NE(frmInvMain::instance(), nullptr);
}

TEST_F(MenuCommandsTest, AWindowWhoseLoadFailsStaysClosedAndTheNextOpeningWorks)
{
    // The hook throws from inside the load, so the failure belongs to the window and not to the
    // menu command: the box names frmStockCard.Form_Load as the place.
    whenLoaded(QStringLiteral("frmStockCard"), [](FakeWindow&) { throw AppError(5, QStringLiteral("x"), QStringLiteral("The card cannot be read.")); });
    choose("mnuStockCard");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("The card cannot be read.\r\nin Halvorn.frmStockCard.Form_Load")));
    // A window whose load failed must not be shown, not even empty.
    EXPECT_TRUE(ui.modelessShown().isEmpty());
    // The throwing hook is replaced by one that does nothing. The second choice must then build a
    // fresh window, which shows that the failed one was not kept as the open instance. The message
    // count stays at 1 because nothing new is reported.
    whenLoaded(QStringLiteral("frmStockCard"), [](FakeWindow&) {});
    choose("mnuStockCard");
    EXPECT_EQ(ui.messages().size(), 1);
    ASSERT_NE(last(QStringLiteral("frmStockCard")), nullptr);
    EXPECT_TRUE(last(QStringLiteral("frmStockCard"))->isVisible());
}

// ---------------------------------------------------------------------------------- stock-card balance updates

TEST_F(MenuCommandsTest, StockCardBalanceUpdatesAskFirstAndTellTheTimeOfARun)
{
    const QString question = QStringLiteral("This procedure may take some time.  Do you still wish to continue?");
    struct Run { const char* item; const char* window; qint64 seconds; const char* says; };
    // 3723 seconds are 1 hour, 2 minutes and 3 seconds, shown as 01:02:03. The third row runs for
    // 25 hours and 123 seconds and must read 25:02:03, so the hours go on past 24 and do not start
    // again at zero.
    const Run runs[] = {
        {"mnuUSCB", "frmAdjustBalance", 3723, "Stock card balance update has been completed (01:02:03)."},
        {"mnuUpdateStockLocation", "frmAdjustBalanceLocation", 5, "Stock card balance update has been completed (00:00:05)."},
        {"mnuUSCB", "frmAdjustBalance", 25 * 3600 + 123, "Stock card balance update has been completed (25:02:03)."},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.item);
        ui.clear();
        const QDateTime start = QDateTime::currentDateTime();
        whenLoaded(QLatin1String(r.window), [&](FakeWindow& w) {
            w.StartTime = start;
            w.EndTime = start.addSecs(r.seconds);
        });
        ui.answer(ui::Answer::Yes);
        choose(r.item);
        // The question and the completion notice make two messages, in that order; the question is
        // checked at index 0 and the notice as the last one.
        ASSERT_EQ(ui.messages().size(), 2);
        EXPECT_EQ(ui.messages()[0].text, question);
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Question);
        EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(ui.last().text, QLatin1String(r.says));
        EXPECT_EQ(ui.last().title, QStringLiteral("MESSAGE"));
        EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    }
    // No: nothing opens, nothing is said. A window closed without a run says nothing either.
    ui.clear();
    // The rows above have already opened this window, so the count is kept and the later ones
    // compared with it.
    const int windows = made(QStringLiteral("frmAdjustBalanceLocation"));
    ui.answer(ui::Answer::No);
    choose("mnuUpdateStockLocation");
    EXPECT_EQ(made(QStringLiteral("frmAdjustBalanceLocation")), windows);
    EXPECT_EQ(ui.messages().size(), 1);
    // The hook set in the loop refers to locals that no longer exist, so it has to be replaced
    // before the window opens again. The new one leaves both times unset, which stands for a
    // window closed without a run.
    whenLoaded(QStringLiteral("frmAdjustBalanceLocation"), [](FakeWindow&) {});
    ui.answer(ui::Answer::Yes);
    choose("mnuUpdateStockLocation");
    EXPECT_EQ(made(QStringLiteral("frmAdjustBalanceLocation")), windows + 1);
    // The messages were not cleared after the No, so the two are the two questions. A completion
    // notice would have made a third.
    EXPECT_EQ(ui.messages().size(), 2);
}

} // namespace

#include "MenuCommandsTest.moc"
