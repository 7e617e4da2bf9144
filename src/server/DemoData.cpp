/*
 * Fills an empty database with a sample hospital. loadDemoData checks the options, refuses a
 * database that already holds a hospital, locations or items, and then runs all the steps inside
 * one transaction, committed at the end. Sample::build writes the base data section by section;
 * the sections share the members of one Sample, so what locations() records is what users() reads,
 * and counters() has to follow the sections that use up document numbers. The later demo steps
 * receive the connection, and some of them the demo date, but not the Sample. The sections shown
 * here write their rows through put().
 */
#include "server/DemoData.h"

#include "AppError.h"
#include "server/DemoDataSample.h"
#include "server/DemoDoh.h"
#include "server/DemoLedger.h"
#include "server/DemoMovement.h"
#include "server/DemoOrderPlanning.h"
#include "server/DemoStockReports.h"
#include "server/DemoPayables.h"
#include "server/DemoReceivingEntry.h"
#include "server/DemoReceivingPosting.h"
#include "server/DemoReturns.h"
#include "server/Schema.h"
#include "server/procs/common/Numbering.h"

#include <algorithm>

namespace server {

namespace demodata {

// Values are matched to columns by position alone, and nothing here compares the two counts.
// Whoever adds a column to a list must add its value at the same place in every row passed with
// it.
void put(db::Connection& c, const QString& table, const char* columns, const Values& rows)
{
    // The names are trimmed because the column lists are written with a space after the comma.
    // Without that, the second name of "TermsID, Terms" would reach insertRows with a leading
    // space.
    QStringList names;
    for (const QString& n : QString::fromLatin1(columns).split(QLatin1Char(','))) names << n.trimmed();
    c.insertRows(table, names, rows);
}

namespace {

// The sample's fixed lists.

struct LocationDef {
    // Ids are text and are not in numeric order in the list below. The id is also the key of
    // locationSet and locationNames, and the tail of the withdrawal prefix: location 19 gets
    // WD-19.
    const char* id;
    const char* name;
    const char* type;      // tbInvLocationType
    const char* business;  // tbInvBusinessType
    const char* division;  // tbInvDivision
    int warehouse;         // isWareHouse: 0 means yes
    int dispensing;        // isDispensingArea: 0 means yes
    int allowOrder;
    const char* inventoryType;
    int pharmaPrice;
};

// The first five cover every location type, so that any count of locations from five up has one
// of each.
const LocationDef kLocations[] = {
    {"1", "MAIN WAREHOUSE", "1", "2", "4", 0, 1, 1, "P", 0},
    {"19", "MAIN PHARMACY", "2", "1", "1", 1, 0, 1, "P", 1},
    {"3", "EMERGENCY ROOM", "3", "1", "2", 1, 1, 0, "C", 0},
    {"7", "LABORATORY", "4", "1", "3", 1, 1, 0, "C", 0},
    {"9", "INTENSIVE CARE UNIT", "5", "1", "2", 1, 1, 0, "C", 0},
    {"2", "CENTRAL SUPPLY ROOM", "1", "2", "4", 0, 1, 1, "C", 0},
    {"20", "OUT-PATIENT PHARMACY", "2", "1", "1", 1, 0, 1, "P", 1},
    {"4", "OPERATING ROOM", "5", "1", "2", 1, 1, 0, "C", 0},
    // The wards keep ward stock and give it to their patients: dispensing areas, so the report
    // windows' stock-room lists hold them.
    {"5", "MEDICAL WARD", "3", "1", "2", 1, 0, 0, "C", 0},
    {"6", "PEDIATRIC WARD", "3", "1", "2", 1, 0, 0, "C", 0},
    {"8", "RADIOLOGY", "4", "1", "3", 1, 1, 0, "C", 0},
    {"10", "DELIVERY ROOM", "5", "1", "2", 1, 1, 0, "C", 0},
};

// A sample user. The rights and locations are comma lists that users() splits without trimming, so
// they must be written without spaces. A right that does not match a name in kRightColumns exactly
// is passed over in silence, and the user simply lacks it.
struct UserDef {
    const char* id;
    const char* first;
    const char* last;
    const char* middle;
    const char* department;
    const char* rights;      // tbInvUserSettings columns granted
    const char* locations;   // "" for every location
};

// RECV01 and SUPV01 are also named in the hospital profile as receiving and validating officers,
// so renaming either of them here means changing profile() too.
const UserDef kUsers[] = {
    {"PURCH01", "JOSE", "REYES", "LIM", "4",
     "isPOTransaction,isPODelete,isPOCreate,isPOEdit,isRIV,isRIVCreate,isRIVEdit,isRIVPost,isSupplierTable,isTermsTable", "1,2"},
    {"RECV01", "ANA", "CRUZ", "BAUTISTA", "4", "isPU,isRT,isRRCreate,isRREdit,isRRDelete,isRRAdjust", "1,2"},
    {"STORE01", "PEDRO", "GARCIA", "SANTOS", "4", "isWD,isRT,isAD,isVerifyInventoryRequest,isRecomputeInvBalance", "1,2,19,20"},
    {"PHARM01", "MARIA", "SANTOS", "DELA PAZ", "4",
     "isMaster,isMasterIPM,isMasterOPM,IsLocation,isLocationIPM,isLocationOPM,isLocationIPP,isLocationOPP,isUpdateIPP,isUpdateOPP,isViewMarkUp,CanSaveEditMaster,isWD",
     "19,20"},
    {"ACCT01", "LIZA", "MENDOZA", "RAMOS", "15", "isViewCompanyPrice,isAveInvent", "1"},
    {"SUPV01", "RAMON", "TORRES", "AQUINO", "4",
     "isApproveRIV,isApproveRRCorrection,isApproveWDCorrection,isRIVPost,isPOTransaction,isSystemSettings,IsAllowEditTransDate", ""},
};

// Serves both as the column list of the insert and, once split, as the list that each user's
// rights are tested against, so the flags and columns keep the same order. The pieces are joined
// by the compiler: each piece but the last must end with a comma, or two names would fuse into
// one. Spaces would break the match in users(), which does not trim.
const char* const kRightColumns =
    "isPOTransaction,isPODelete,isPU,isWD,isRT,isAD,isMaster,isMasterIPM,isMasterOPM,isMasterLC,isMasterAC,"
    "isMasterPacking,IsLocation,isLocationIPM,isLocationOPP,isLocationIPP,isLocationOPM,isLocationTable,isSupplierTable,"
    "isProdClassTable,isTermsTable,isUOMTable,isUpdateIPP,isUpdateOPP,isRecomputeInvBalance,isUpdateStockCardBalance,"
    "isSystemSettings,isRIV,isRIVDelete,isUpdateLocationTable,isViewCompanyPrice,isVerifyInventoryRequest,isViewMarkUp,"
    "isApproveRIV,isPOCreate,isPOEdit,isRIVCreate,isRIVEdit,isRRCreate,isRREdit,isRRDelete,isApproveRRCorrection,"
    "isApproveWDCorrection,IsAllowEditTransDate,CanSaveEditMaster,isBuildMenus,isHMORates,isVARates,InpatientHMO,"
    "OutpatientHMO,InpatientVA,OutpatientVA,isRIVPost,isRRAdjust,isRO,isROPost,isROUnPost,PPMPAllocation,PPMPPosting,"
    "PPMPUnpost,isMinstocklevel,isMaxStockLevel,isAveInvent";

// The order matters beyond the insert: users() grants reports by position in this list, so a name
// inserted in the middle changes which reports the sample users may open.
const char* const kReportRightColumns =
    "isStockCard,isMILByLoc,isMILCon,isMILBir,isPSL,isForOrder,isSumOfIssuance,isPriceList,isFormRep,isExpiringDrugs,"
    "isInvMon,isSumOfSales,isPrintInv,isPrintRR,isPrintMRIS,isPrintReturn,isRepOnCor,isPrintPIP,isPrintPC,isPrintPRRep,"
    "isUnPORep,isPRQuery,isRepDiscSup,isRepListRR,isDOHRep";

} // namespace

// ---------------------------------------------------------------------------------------------

void Sample::profile()
{
    // The single row of hospital settings, 39 values for 39 columns. Most are bare 0 and 1, so a
    // slip of one place would still look plausible; count from the nearest text value when
    // changing one. For instance 12.0, just before the empty ClientName, is the VAT, and 6.0 is
    // NumOfMonths.
    put(c, QStringLiteral("tbHospitalInfo"),
        "Company, Address1, POMonthsToDeliver, MinimumOrAverage, isPOEntered, isWDNumberEntered, VAT, ClientName, "
        "isWDPerLocation, isPORePrint, isListCost, isZeroVoucher, isPireldaMarkUp, IsCanConvert, IsAllowMultiPO, IsCanCovertKit, "
        "IsPOAllRights, IsRIVAllRights, IsRRAllRights, IsApproveCorrection, IsLoadProgram, IsWDEntered, IsRSAutomatic, "
        "IsUpdateWDPostingDate, IsPrintRRWithCorrection, IsRIVSupplier, IsHasValidation, IsRRDecimal, RRDecimalPoint, SSL, "
        "isAutomaticRR, AddVATSellingPrice, NumOfMonths, ForOrderRounding, PostingDateInterval, DOHUserName, DOHPassword, "
        "ReceivingOfficerID, ValidatingOfficerID",
        {{QStringLiteral("ST. ANNE GENERAL HOSPITAL"), QStringLiteral("12 Harbour Road, Port Vale"), 3.0, 0, 0, 1, 12.0,
          QString(), 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1.0, 0, 0, 6.0, 0.0, QString(),
          nothing(), nothing(), QStringLiteral("RECV01"), QStringLiteral("SUPV01")}});

    // The demo shows every command a hospital without a site of its own can have: the switches of
    // the menus are on, and the price tables (which hide the batch price update) with them.
    struct { int key; const char* description; } switches[] = {
        {1, "List of PO report"}, {2, "Requisition to purchase logbook"}, {4, "Critical stock report"}, {5, "Divisions"},
        {6, "Credit memo balance adjustment"}, {8, "Purchase ledger by classification"}, {9, "Summary master per location"},
        {10, "Non moving inventory report"}, {11, "Count analysis, work forward"}, {12, "Count analysis, work backward"},
        {13, "Expiring stock alert"}, {14, "Consumption report (warehouse)"}, {15, "Yearly issuances report"},
        {16, "Inventory report"}, {17, "Expiring drugs report"}, {18, "Location types"}, {19, "Business types"},
        {20, "Fast moving drugs by rank and cost"}, {21, "Slow moving items"}, {22, "Summary of PO and PR"},
        {23, "Print receiving report"}, {24, "Receiving report by type"}, {25, "Monitoring and cost of sales"},
        {26, "Summary report of sales"}, {27, "Outstanding orders and back orders"}, {28, "List of created receiving reports"},
        {29, "For order daily consumption"}, {30, "Monitoring and cost of sales 2"}, {31, "Price adjustment report"},
        {32, "For order by generic"}, {33, "For order by brand"}, {34, "Health department reports"},
        {35, "Formulary master list"}, {36, "Formulary master list by date range"}, {37, "Issuances by target location"},
        {38, "Price list of all locations"}, {39, "Price list per location"}, {40, "Expired from stock transfers"},
        {41, "Summary of sales by location"}, {42, "Summary of sales of all locations"}, {44, "Discount from supplier report"},
        {45, "Summary of PO and PR"}, {46, "Receiving reports per supplier"}, {47, "Receiving reports per location"},
        {48, "Item classification report"}, {49, "Monitoring and cost of sales"}, {50, "Monitoring and cost of sales 2"},
        {51, "Summary report of sales"}, {52, "Outstanding orders and back orders"}, {53, "Consumption report"},
        {54, "Subsidiary ledger, old format"}, {55, "For-order alert"}, {57, "Print multiple purchase orders"},
        {60, "Reversal of posted transactions"}, {62, "PDF printing"}, {69, "Negative stocks formulary list"},
        {70, "Stocks report"}, {71, "Top supplier"}, {73, "Consolidated list, all classifications"},
        {74, "Purchase ledger per item"}, {75, "Issuances by classification"}, {76, "Update stock card balance"},
        {78, "Withdrawal posting correction"}, {87, "Kit items"}, {89, "Room-class selling prices"}, {90, "Inventory request alert"},
        {91, "Inventory return alert"}, {95, "Ask to update selling prices in all locations"}, {98, "Child items"}, {116, "Statement of accountability"}, {117, "Audit trail"},
        {207, "Price tables"}, {208, "Pharmacy price table"}, {209, "CSR price table"}, {210, "Edit room rates"}};
    // The listed switches are written with value 1, their key turned into text. Keys 103 and 104
    // are added by hand because they are the two written as 0. A number left out of the list, such
    // as 3, gets no row here, which is not the same as a row that is off.
    Values rows;
    for (const auto& s : switches) rows << QVariantList{QString::number(s.key), 1, QString::fromLatin1(s.description)};
    rows << QVariantList{QStringLiteral("103"), 0, QStringLiteral("VA prices")};
    rows << QVariantList{QStringLiteral("104"), 0, QStringLiteral("HMO prices")};
    put(c, QStringLiteral("tbInvSwitch"), "IDKey, KeyValue, Description", rows);

    put(c, QStringLiteral("tbInvSaying"), "SayingID, Saying, Saying2, Verse",
        {{1, QStringLiteral("Count what you keep, and keep what you count."), QStringLiteral("A shelf in order is a ward at ease."), QStringLiteral("Storeroom notes")},
         {2, QStringLiteral("Order early, receive carefully, issue wisely."), QStringLiteral("First expiry, first out."), QStringLiteral("Pharmacy practice")},
         {3, QStringLiteral("Every line on the stock card is a promise kept."), QStringLiteral("Post today what moved today."), QStringLiteral("Storeroom notes")},
         {4, QStringLiteral("Good records save lives as surely as good medicine."), QStringLiteral("Check twice, issue once."), QStringLiteral("Hospital proverb")}});
}

void Sample::codeTables()
{
    // The terms id, not the number of days, is what a supplier carries: id 2 stands for 30 days.
    put(c, QStringLiteral("tbInvTerms"), "TermsID, Terms, NoDays, Status",
        {{1, QStringLiteral("CASH ON DELIVERY"), 0, QStringLiteral("A")}, {2, QStringLiteral("30 DAYS"), 30, QStringLiteral("A")},
         {3, QStringLiteral("60 DAYS"), 60, QStringLiteral("A")}, {4, QStringLiteral("90 DAYS"), 90, QStringLiteral("A")},
         {5, QStringLiteral("15 DAYS"), 15, QStringLiteral("I")}});
    // This list is filled three times over the function's length in two uses, units first and drug
    // classes later, so it must be emptied between them.
    Values rows;
    // A unit's id is its place in kUnits counted from 1, and kInactiveUnit is compared with that
    // id, not with the array index. Inserting a unit in the middle renumbers those after it and
    // moves the inactive mark to another unit.
    for (int i = 0; i < int(std::size(kUnits)); ++i)
        rows << QVariantList{i + 1, QString::fromLatin1(kUnits[i]), i + 1 == kInactiveUnit ? QStringLiteral("I") : QStringLiteral("A")};
    put(c, QStringLiteral("tbInvUnitOfMeasure"), "UnitOfMeasureID, UnitOfMeasure, Status", rows);
    put(c, QStringLiteral("tbInvGroupType"), "GroupCode, GroupDescription, Status",
        {{1, QStringLiteral("ORAL SOLIDS"), QStringLiteral("A")}, {2, QStringLiteral("INJECTABLES AND IV FLUIDS"), QStringLiteral("A")},
         {3, QStringLiteral("ORAL LIQUIDS"), QStringLiteral("A")}, {4, QStringLiteral("TOPICALS"), QStringLiteral("A")},
         {5, QStringLiteral("MEDICAL SUPPLIES"), QStringLiteral("A")}, {6, QStringLiteral("LABORATORY AND INHALATION"), QStringLiteral("A")},
         {7, QStringLiteral("OBSOLETE GROUP"), QStringLiteral("I")}});
    put(c, QStringLiteral("tbInvCategory"), "CategoryID, Category, Active",
        {{QStringLiteral("1"), QStringLiteral("ESSENTIAL"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("NON-ESSENTIAL"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("REGULATED"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("PHASED OUT"), QStringLiteral("I")}});
    // Needed because units and subclasses both have three values per row: units left in the list
    // would fit the tbInvSubClass columns and be inserted as subclasses.
    rows.clear();
    for (int i = 0; i < int(std::size(kDrugClasses)); ++i)
        rows << QVariantList{QString::number(i + 1), QString::fromLatin1(kDrugClasses[i]), QStringLiteral("A")};
    // Medical devices take the first id after the drug classes, so with 10 classes they would be
    // 11. The id moves whenever a class is added.
    rows << QVariantList{QString::number(int(std::size(kDrugClasses)) + 1), QStringLiteral("MEDICAL DEVICES"), QStringLiteral("A")};
    put(c, QStringLiteral("tbInvSubClass"), "SubClassID, SubClassDesc, Status", rows);
    put(c, QStringLiteral("tbInvKit"), "KitID, Kit, Active",
        {{QStringLiteral("1"), QStringLiteral("DELIVERY KIT"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("MINOR SURGERY KIT"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("IV STARTER KIT"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("CIRCUMCISION KIT"), QStringLiteral("A")}});
    put(c, QStringLiteral("tbInvPrescriptionInMaster"), "PrescriptionID, Prescription, Status",
        {{QStringLiteral("1"), QStringLiteral("OVER THE COUNTER"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("PRESCRIPTION DRUG"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("DANGEROUS DRUG"), QStringLiteral("A")}});
    // WithReturnPolicy and ReturnDays go together: a class without a policy has 0 days, one with a
    // policy has 5 or 7. The inactive class has no policy.
    put(c, QStringLiteral("tbInvAntibioticClass"), "AntibioticClassID, AntibioticClass, Status, WithReturnPolicy, ReturnDays",
        {{QStringLiteral("1"), QStringLiteral("PENICILLINS"), QStringLiteral("A"), 1, 7}, {QStringLiteral("2"), QStringLiteral("CEPHALOSPORINS"), QStringLiteral("A"), 1, 7},
         {QStringLiteral("3"), QStringLiteral("MACROLIDES"), QStringLiteral("A"), 0, 0}, {QStringLiteral("4"), QStringLiteral("FLUOROQUINOLONES"), QStringLiteral("A"), 1, 5},
         {QStringLiteral("5"), QStringLiteral("AMINOGLYCOSIDES"), QStringLiteral("A"), 0, 0}, {QStringLiteral("6"), QStringLiteral("SULFONAMIDES"), QStringLiteral("I"), 0, 0}});
    put(c, QStringLiteral("tbInvAntimicrobialClass"), "AntimicrobialClassID, AntimicrobialClass, Status",
        {{1, QStringLiteral("ACCESS"), QStringLiteral("A")}, {2, QStringLiteral("WATCH"), QStringLiteral("A")}, {3, QStringLiteral("RESERVE"), QStringLiteral("A")}});
    // Each special flag is set on one row only, so a filter on it has a clear result: type D and
    // Starter on drugs and medicines, isFixedAsset on equipment.
    put(c, QStringLiteral("tbInvClassification"), "ItemClassificationID, ItemClassificationName, Status, ClassificationType, isFixedAsset, Starter",
        {{QStringLiteral("1"), QStringLiteral("DRUGS AND MEDICINES"), QStringLiteral("A"), QStringLiteral("D"), 0, 1},
         {QStringLiteral("2"), QStringLiteral("MEDICAL SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("3"), QStringLiteral("LABORATORY SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("4"), QStringLiteral("OFFICE SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("5"), QStringLiteral("PACKAGE"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("6"), QStringLiteral("EQUIPMENT"), QStringLiteral("A"), QStringLiteral("N"), 1, 0},
         {QStringLiteral("7"), QStringLiteral("HOUSEKEEPING SUPPLIES"), QStringLiteral("I"), QStringLiteral("N"), 0, 0}});
    // These ids are the type field of kLocations and the second entry of each generated kind in
    // locations(), where type 2, pharmacy, also decides several other settings.
    put(c, QStringLiteral("tbInvLocationType"), "LocationTypeID, LocationType, Status",
        {{QStringLiteral("1"), QStringLiteral("WAREHOUSE"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("PHARMACY"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("NURSING STATION"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("ANCILLARY SERVICE"), QStringLiteral("A")},
         {QStringLiteral("5"), QStringLiteral("SPECIAL AREA"), QStringLiteral("A")}});
    put(c, QStringLiteral("tbInvBusinessType"), "BusinessTypeID, BusinessType, Status",
        {{QStringLiteral("1"), QStringLiteral("REVENUE CENTER"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("COST CENTER"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("CONCESSION"), QStringLiteral("I")}});
    put(c, QStringLiteral("tbInvDivision"), "DivisionID, DivisionName, Status",
        {{QStringLiteral("1"), QStringLiteral("PHARMACY SERVICES"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("NURSING SERVICES"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("ANCILLARY SERVICES"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("ADMINISTRATIVE SERVICES"), QStringLiteral("A")}});
    // Sections 1, 2 and 3 are the ones locations() assigns, by number, from the warehouse and
    // pharmacy price flags.
    put(c, QStringLiteral("tbInvSection"), "ID, SectionName, isActive",
        {{1, QStringLiteral("DRUG DISPENSING"), 1}, {2, QStringLiteral("MATERIALS MANAGEMENT"), 1}, {3, QStringLiteral("NURSING UNITS"), 1},
         {4, QStringLiteral("DIAGNOSTICS"), 1}, {5, QStringLiteral("OLD ANNEX"), 0}});
    put(c, QStringLiteral("tbinvProcurementMethods"), "ID, Method, isActive",
        {{1, QStringLiteral("PUBLIC BIDDING"), 1}, {2, QStringLiteral("SHOPPING"), 1}, {3, QStringLiteral("DIRECT CONTRACTING"), 1},
         {4, QStringLiteral("EMERGENCY PURCHASE"), 1}, {5, QStringLiteral("NEGOTIATED PROCUREMENT"), 0}});
    put(c, QStringLiteral("tbinvSourceOfFundings"), "ID, SourceName, isActive",
        {{1, QStringLiteral("GENERAL FUND"), 1}, {2, QStringLiteral("TRUST FUND"), 1}, {3, QStringLiteral("DONATIONS"), 1}, {4, QStringLiteral("SPECIAL GRANT"), 0}});
    put(c, QStringLiteral("tbInvProcurement"), "ProcurementID, Procurement",
        {{1, QStringLiteral("REGULAR PROCUREMENT")}, {2, QStringLiteral("CONSIGNMENT")}, {3, QStringLiteral("PRICE AGREEMENT")}});
    // The rates are given as text, not as double literals, since a value such as 61.4 has no exact
    // binary form.
    put(c, QStringLiteral("tbInvCurrency"), "CurrencyID, Currency, ValueInPeso",
        {{1, QStringLiteral("US DOLLAR"), money(Currency::fromString(QStringLiteral("56.25")))},
         {2, QStringLiteral("EURO"), money(Currency::fromString(QStringLiteral("61.4")))}});
    put(c, QStringLiteral("tbInvPOLevel"), "ID, POLevel",
        {{1, QStringLiteral("PO")}, {2, QStringLiteral("JO")}, {3, QStringLiteral("APR")}, {4, QStringLiteral("Consignment")}});
    // NeedsPO and isEP differ by type: only regular purchases and consignments need an order, and
    // only the emergency purchase has isEP set.
    put(c, QStringLiteral("tbinvPUType"), "PU_ID, PU_Name, Active, NeedsPO, isEP, IsAuto",
        {{1, QStringLiteral("REGULAR PURCHASE"), 1, 1, 0, 1}, {2, QStringLiteral("EMERGENCY PURCHASE"), 1, 0, 1, 1},
         {3, QStringLiteral("FREE GOODS"), 1, 0, 0, 0}, {4, QStringLiteral("DONATIONS"), 1, 0, 0, 0},
         {5, QStringLiteral("CONSIGNMENT"), 1, 1, 0, 1}});
    put(c, QStringLiteral("tbPharmaCardType"), "CardTypeID, CardTypeName, Status",
        {{1, QStringLiteral("SENIOR CITIZEN"), QStringLiteral("A")}, {2, QStringLiteral("PERSONS WITH DISABILITY"), QStringLiteral("A")},
         {3, QStringLiteral("EMPLOYEE"), QStringLiteral("A")}, {4, QStringLiteral("FORMER PARTNER CARD"), QStringLiteral("I")}});
    put(c, QStringLiteral("tbInvCabinet"), "CabinetID, CabinetName, Status",
        {{1, QStringLiteral("CABINET A - ORAL SOLIDS"), QStringLiteral("A")}, {2, QStringLiteral("CABINET B - INJECTABLES"), QStringLiteral("A")},
         {3, QStringLiteral("REFRIGERATOR 1"), QStringLiteral("A")}, {4, QStringLiteral("OLD SHELF"), QStringLiteral("I")}});
    put(c, QStringLiteral("tbInvApprovedBy"), "Name",
        {{QStringLiteral("DR. ELENA VILLANUEVA")}, {QStringLiteral("ENGR. CARLOS DIZON")}, {QStringLiteral("MS. ROSARIO LACSON")}});
    put(c, QStringLiteral("tbInvHMOMarkUp"), "HMOMarkup", {{20.0}});
    put(c, QStringLiteral("tbPharmaPireldaMarkup"), "Markup", {{15.0}});
}

// Writes the locations and records them in locationIds, locationSet and locationNames for the
// sections that follow. The fixed list is used first, then generated locations make up the number
// asked for.
void Sample::locations()
{
    // Zero means that no number was asked for and gives the twelve fixed locations.
    const int wanted = opt.locations > 0 ? opt.locations : int(std::size(kLocations));
    Values rows;
    // Records one location and adds its row; the row itself is written by the single put() at the
    // end. Warehouse and dispensing keep the reversed sense of their columns, 0 for yes.
    auto add = [&](const QString& id, const QString& name, const QString& type, const QString& business, const QString& division,
                   int warehouse, int dispensing, int allowOrder, const QString& inventoryType, int pharmaPrice, const QString& status) {
        locationIds << id;
        locationSet.insert(id);
        locationNames[id] = name;
        // The last value is the section, and the warehouse test comes first: location 1 (warehouse
        // 0) gets section 2, location 19 (no warehouse, pharmacy price 1) gets 1, and location 3,
        // which is neither, gets 3. The pharmacy price flag is used twice, also filling
        // isPharmaceutical.
        rows << QVariantList{id, name, status, warehouse, dispensing, allowOrder, 1, inventoryType, QStringLiteral("RR"), QStringLiteral("PO"),
                             0, 0, 0.0, 0, type, business, QStringLiteral("WD-") + id, division, 0, 1, 1, pharmaPrice, 7.0, 3.0, 2.0,
                             0, pharmaPrice, QStringLiteral("PR"), 0, warehouse == 0 ? 2 : (pharmaPrice == 1 ? 1 : 3)};
    };
    // The smaller of the two counts is the limit, so a request for five stops after the first five
    // entries, and one for 40 does not run past the end of the array.
    for (int i = 0; i < std::min(wanted, int(std::size(kLocations))); ++i) {
        const LocationDef& l = kLocations[i];
        add(QString::fromLatin1(l.id), QString::fromLatin1(l.name), QString::fromLatin1(l.type), QString::fromLatin1(l.business),
            QString::fromLatin1(l.division), l.warehouse, l.dispensing, l.allowOrder, QString::fromLatin1(l.inventoryType), l.pharmaPrice,
            QStringLiteral("A"));
    }
    // Generated locations: nursing stations, clinics, satellite pharmacies and special areas.
    const char* kinds[][3] = {{"NURSING STATION", "3", "2"}, {"OUT-PATIENT CLINIC", "4", "3"}, {"SATELLITE PHARMACY", "2", "1"},
                              {"SPECIAL CARE AREA", "5", "2"}};
    // Starts where the fixed list ends, so the loop does nothing when twelve or fewer are wanted.
    for (int n = int(std::size(kLocations)); n < wanted; ++n) {
        // The kinds take turns. At n = 12 the remainder is 0, giving NURSING STATION 1 with id 21;
        // at n = 14 it is 2, giving SATELLITE PHARMACY 3 with id 23. The number in the name runs
        // on through the kinds and does not restart for each.
        const auto& k = kinds[n % 4];
        // The 9 relies on the fixed list having twelve entries with 20 as the highest id. Id 11 is
        // passed over, which leaves it free for the inactive stockroom below.
        const QString id = QString::number(n + 9);   // after 1 to 10, 19 and 20: 21, 22, ...
        // A generated pharmacy dispenses (0), has inventory type P and uses the pharmacy price,
        // which in turn puts it in section 1.
        const bool pharmacy = QLatin1String(k[1]) == QLatin1String("2");
        add(id, QStringLiteral("%1 %2").arg(QLatin1String(k[0])).arg(n - int(std::size(kLocations)) + 1), QString::fromLatin1(k[1]),
            QStringLiteral("1"), QString::fromLatin1(k[2]), 1, pharmacy ? 0 : 1, 0, pharmacy ? QStringLiteral("P") : QStringLiteral("C"),
            pharmacy ? 1 : 0, QStringLiteral("A"));
    }
    // Added only when no number was given, so that a request for a certain number writes exactly
    // that many rows.
    if (opt.locations == 0) {
        // An inactive location: listed by some windows, refused by the location check.
        add(QStringLiteral("11"), QStringLiteral("OLD ANNEX STOCKROOM"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), 0, 1, 0,
            QStringLiteral("C"), 0, QStringLiteral("I"));
        // Works only directly after add(), which has just appended the id. The row stays in the
        // list to be written, and the name stays in locationNames, but users are not given this
        // location because users() goes by locationIds.
        locationIds.removeLast();   // holds no stock
        locationSet.remove(QStringLiteral("11"));
    }
    put(c, QStringLiteral("tbInvLocation"),
        "LocationID, Location, Status, isWareHouse, isDispensingArea, AllowOrder, AllowReceive, InventoryType, RRPrefix, POPrefix, "
        "PriceSource, POCounter, MarkUp, ExcludePriceUpdate, LocationTypeID, BusinessTypeID, WDPrefix, DivisionID, UseListCost, "
        "isVATABLE, inRequestLocation, isPharmaPrice, CeilingDays, FloorDays, LTDay, isBranch, isPharmaceutical, PRPrefix, "
        "isConsolidatePPMP, SectionID",
        rows);
}

// A supplier's id is its place in kSuppliers counted from 1, and its terms are kept in
// supplierTerms under that id. Reordering the list gives the suppliers other ids.
void Sample::suppliers()
{
    Values rows;
    int n = 0;
    for (const SupplierDef& s : kSuppliers) {
        ++n;
        const QString id = QString::number(n);
        supplierTerms[id] = s.terms;
        // The details are worked out from n, so each run gives the same ones. Supplier 3 is at 121
        // Commerce Avenue (100 + 3 x 7), has a telephone number ending in 1111 (1000 + 3 x 37) and
        // TIN 103-209-000, takes free goods because 3 divides by 3, and is not marked VAT, which
        // falls on 1, 5, 9 and so on.
        rows << QVariantList{id, QString::fromLatin1(s.name), QString::fromLatin1(s.status), QString::fromLatin1(s.type),
                             QStringLiteral("%1 Commerce Avenue").arg(100 + n * 7), QStringLiteral("Unit %1, Business Park").arg(n),
                             QStringLiteral("Port Vale"), s.terms, QStringLiteral("(02) 8555-%1").arg(1000 + n * 37), n % 3 == 0 ? 1 : 0,
                             n % 4 == 1 ? 1 : 0, QStringLiteral("SALES DESK %1").arg(n), 1.0, n % 2 == 0 ? 2.0 : 1.0,
                             QStringLiteral("DOH-%1").arg(5000 + n), QStringLiteral("%1-%2-000").arg(100 + n).arg(200 + n * 3)};
    }
    put(c, QStringLiteral("tbInvSupplier"),
        "SupplierID, SupplierName, Status, SupplierType, Address1, Address2, Address3, TermsID, TelNum, FreeGoods, isVAT, "
        "ContactPerson, SSL, POMonthsToDeliver, DOHSupplierCode, TIN",
        rows);
}

// Builds four sets of rows in one pass over the users: person, rights, report rights and
// locations. Must run after locations(), whose locationIds it reads.
void Sample::users()
{
    const QStringList rightNames = QString::fromLatin1(kRightColumns).split(QLatin1Char(','));
    const QStringList reportNames = QString::fromLatin1(kReportRightColumns).split(QLatin1Char(','));
    Values people, rights, reports, userLocations;
    for (const UserDef& u : kUsers) {
        const QString id = QString::fromLatin1(u.id);
        people << QVariantList{id, nothing(), QString::fromLatin1(u.department), QString(), QString(), QString::fromLatin1(u.last),
                               QString::fromLatin1(u.first), QString::fromLatin1(u.middle)};
        const QStringList granted = QString::fromLatin1(u.rights).split(QLatin1Char(','));
        // The row must follow the column string put together below: the user id, one flag for each
        // name in kRightColumns, then the empty POSuffix.
        QVariantList r{id};
        for (const QString& n : rightNames) r << (granted.contains(n) ? 1 : 0);
        r << QString();
        rights << r;
        QVariantList rr{id};
        // Withholds every fifth report, starting at a place that depends on the length of the id.
        // For RECV01, six characters, positions 4, 9, 14, 19 and 24 are 0, the first being isPSL.
        // Users with ids of equal length get the same reports.
        for (int i = 0; i < reportNames.size(); ++i) rr << ((i + id.size()) % 5 == 0 ? 0 : 1);
        reports << rr;
        // The empty list is handled apart because splitting an empty string in Qt gives one empty
        // entry, not an empty list, and the user would end up with no location.
        const QStringList locs = QString::fromLatin1(u.locations).isEmpty() ? locationIds
                                                                            : QString::fromLatin1(u.locations).split(QLatin1Char(','));
        // The users' lists are fixed while the number of locations is an option. With five
        // locations there is no 2 or 20, so STORE01 keeps only 1 and 19.
        for (const QString& l : locs)
            if (hasLocation(l)) userLocations << QVariantList{id, l};
    }
    // The administrator and the supervisor that the admin tool adds work in every location.
    for (const QString& user : {QStringLiteral("ADMIN"), QStringLiteral("SUPERVISOR")})
        for (const QString& l : locationIds) userLocations << QVariantList{user, l};
    put(c, QStringLiteral("PASSWORD.tbPasswordMain"),
        "EmployeeId, Password, departmentid, Right_Code1, Right_Code2, LastName, FirstName, MiddleName", people);
    // The bytes returned by toLatin1() live until the end of this statement, which is long enough
    // because put() makes its own string from them. Storing the constData() pointer in a variable
    // first would leave it dangling.
    put(c, QStringLiteral("tbInvUserSettings"), (QStringLiteral("UserID,") + QLatin1String(kRightColumns) + QStringLiteral(",POSuffix")).toLatin1().constData(), rights);
    put(c, QStringLiteral("tbInvUserSettingsReport"), (QStringLiteral("UserID,") + QLatin1String(kReportRightColumns)).toLatin1().constData(), reports);
    put(c, QStringLiteral("tbInvUserLocation"), "UserID, LocationID", userLocations);
}

// Stores the last numbers the sample used, so that the numbering carries on after the sample's
// documents.
void Sample::counters()
{
    setLastDocumentNumber(c, DocKind::Requisition, QString(), lastRIV);
    setLastDocumentNumber(c, DocKind::PurchaseOrder, QString(), lastPO);
    setLastDocumentNumber(c, DocKind::ReceivingReport, QString(), lastRRNumber);
    // Receiving reports and withdrawals are counted twice, once under an empty location and once
    // for each location that has an entry in the map. The other kinds have the single counter
    // only.
    for (auto it = lastRRAtLocation.cbegin(); it != lastRRAtLocation.cend(); ++it)
        setLastDocumentNumber(c, DocKind::ReceivingReport, it.key(), it.value());
    setLastDocumentNumber(c, DocKind::CreditMemo, QString(), lastCreditMemo);
    setLastDocumentNumber(c, DocKind::Withdrawal, QString(), lastWDRecord);
    for (auto it = lastWDAtLocation.cbegin(); it != lastWDAtLocation.cend(); ++it)
        setLastDocumentNumber(c, DocKind::Withdrawal, it.key(), it.value());
}

// The order is part of the design: users() needs the locations, and counters() goes last because
// it reads the last-number members. A new section that creates numbered documents belongs before
// counters().
void Sample::build()
{
    profile();
    codeTables();
    locations();
    suppliers();
    users();
    formulary();
    items();
    stock();
    documents();
    writeStock();
    pricing();
    miscellany();
    counters();
}
} // namespace demodata

namespace {
const QString kSource = QStringLiteral("Demo");
} // namespace

// Returns an empty string when the options can be used, otherwise the message to show. Zero passes
// for both counts, as it asks for the default. Items are checked first, so when both counts are
// out of range only the items are reported.
QString demoOptionsProblem(const DemoOptions& o)
{
    if (o.items != 0 && (o.items < kDemoMinItems || o.items > kDemoMaxItems))
        return QStringLiteral("The demo takes %1 to %2 items (%3 given).").arg(kDemoMinItems).arg(kDemoMaxItems).arg(o.items);
    if (o.locations != 0 && (o.locations < kDemoMinLocations || o.locations > kDemoMaxLocations))
        return QStringLiteral("The demo takes %1 to %2 locations (%3 given).").arg(kDemoMinLocations).arg(kDemoMaxLocations).arg(o.locations);
    return {};
}

// Options are checked before the transaction is opened, and a failure at any step leaves by
// exception before the commit. The steps run in a set order, each on a database already holding
// what the earlier ones wrote.
void loadDemoData(db::Connection& c, const DemoOptions& options)
{
    const QString problem = demoOptionsProblem(options);
    if (!problem.isEmpty()) throw AppError(vbObjectError + 1, kSource, problem);
    db::Transaction t(c);
    // One row in any of these three tables is enough to refuse. Other tables are not looked at, so
    // rows found only there do not stop the load.
    for (const char* table : {"tbHospitalInfo", "tbInvLocation", "tbInvMaster"})
        if (c.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt() > 0)
            throw AppError(vbObjectError + 2, kSource,
                           QStringLiteral("The database already holds a hospital, locations or items; the demo data goes into a new database."));
    // The date is settled once and handed to the steps that need one. A fixed asOf therefore gives
    // them the same date on any day, and a run that passes midnight does not mix two dates.
    const QDate today = options.asOf.isValid() ? options.asOf : QDate::currentDate();
    if (c.engine() == db::Engine::SQLite) c.exec(QStringLiteral("PRAGMA main.cache_size = -262144"));
    // The Sample is a temporary and is gone after this line, with its lists of locations, names
    // and last numbers. The steps below have to find what they need in the database.
    demodata::Sample(c, options, today).build();
    demoReceivingEntry(c, today);
    demoReceivingPosting(c, today);
    demoReturns(c, today);
    demoPayables(c);
    demoMovements(c, today);
    demoLedger(c);
    demoOrderPlanning(c, today);
    demoStockReports(c, today);
    demoDoh(c);
    // Comes after the last step that adds rows, so that the statistics take in the whole demo; a
    // new step belongs above it.
    updateStatistics(c);
    t.commit();
}

} // namespace server

