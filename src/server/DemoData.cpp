#include "server/DemoData.h"

#include "AppError.h"
#include "Currency.h"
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
#include "server/procs/Numbering.h"
#include "server/procs/StockService.h"

#include <QHash>
#include <QSet>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace server {

namespace {

const QString kSource = QStringLiteral("Demo");
using Values = QList<QVariantList>;

// A small generator with a fixed algorithm (splitmix64), so that every platform draws the same
// numbers from the same seed.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 1 ? 0 : int(next() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    quint64 m_state;
};

QVariant money(Currency c) { return QVariant::fromValue(c); }
QVariant nothing() { return QVariant(); }

// Times of the sample are wall-clock values written as text; they are kept without a time zone
// (as UTC) so that no local-time conversion runs for each of them.
QDateTime stamp(const QDate& day, const QTime& time) { return QDateTime(day, time, Qt::UTC); }

Currency moneyOf(double value, int decimals = 2) { return Currency::fromDouble(value).rounded(decimals); }

// The selling price of a cost with a mark-up in percent, as the program prices without switch 125:
// two decimals, a half to the even one (exact arithmetic).
Currency sellingPrice(Currency cost, double markup)
{
    return (cost * Currency::fromDouble(100.0 + markup) / 100.0).rounded(2);
}

void put(db::Connection& c, const QString& table, const char* columns, const Values& rows)
{
    QStringList names;
    for (const QString& n : QString::fromLatin1(columns).split(QLatin1Char(','))) names << n.trimmed();
    c.insertRows(table, names, rows);
}

// ---------------------------------------------------------------------------------------------
// The sample's fixed lists.

struct LocationDef {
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

struct SupplierDef {
    const char* name;
    const char* type;   // R regular, M manufacturer, O outside
    int terms;
    const char* status;
};

const SupplierDef kSuppliers[] = {
    {"MERIDIAN PHARMA DISTRIBUTORS INC.", "R", 2, "A"},
    {"SOUTHGATE MEDICAL SUPPLY CORP.", "R", 2, "A"},
    {"PACIFIC HEALTHCARE TRADING", "R", 3, "A"},
    {"UNITED DRUG WHOLESALERS", "R", 1, "A"},
    {"GREENFIELD LABORATORIES", "M", 4, "A"},
    {"NORTHSTAR BIOLOGICS", "M", 3, "A"},
    {"CITY SURGICAL SUPPLIES", "R", 1, "A"},
    {"ALLIED DIAGNOSTICS INC.", "R", 2, "A"},
    {"RIVERSIDE OFFICE DEPOT", "O", 1, "A"},
    {"HERITAGE PHARMACEUTICALS", "M", 2, "A"},
    {"EASTWOOD GENERICS LTD.", "M", 2, "A"},
    {"OLD COLONY TRADING", "R", 1, "I"},
};
const char* const kDrugDistributors[] = {"1", "3", "4"};
const char* const kMakers[] = {"5", "6", "10", "11"};
const char* const kBrandStems[] = {"GREENFIELD", "NORTHSTAR", "HERITAGE", "EASTWOOD"};

// Formulary classes; the item sub-classes use the same list.
const char* const kDrugClasses[] = {
    "ANTI-INFECTIVES", "ANALGESICS AND ANTIPYRETICS", "CARDIOVASCULAR DRUGS", "ENDOCRINE DRUGS",
    "GASTROINTESTINAL DRUGS", "RESPIRATORY DRUGS", "CORTICOSTEROIDS AND ANTIHISTAMINES",
    "CENTRAL NERVOUS SYSTEM DRUGS", "FLUIDS AND ELECTROLYTES", "VITAMINS AND MINERALS", "ANESTHETICS",
    "OBSTETRIC DRUGS AND VACCINES", "ANTISEPTICS"};

struct GenericDef {
    const char* name;
    int drugClass;      // 1-based index into kDrugClasses
    int antibiotic;     // tbInvAntibioticClass, 0 none
    int antimicrobial;  // tbInvAntimicrobialClass, 0 none
    int prescription;   // 1 OTC, 2 Rx, 3 dangerous drug
    bool highAlert;
    bool refrigerated;
    const char* forms;  // "strength form|strength form"
};

const GenericDef kGenerics[] = {
    {"AMOXICILLIN", 1, 1, 1, 2, false, false, "250MG CAPSULE|500MG CAPSULE|250MG/5ML SUSPENSION"},
    {"AMPICILLIN", 1, 1, 1, 2, false, false, "500MG VIAL|1G VIAL"},
    {"CO-AMOXICLAV", 1, 1, 1, 2, false, false, "625MG TABLET|457MG/5ML SUSPENSION"},
    {"CEFALEXIN", 1, 2, 1, 2, false, false, "500MG CAPSULE|250MG/5ML SUSPENSION"},
    {"CEFUROXIME", 1, 2, 2, 2, false, false, "500MG TABLET|750MG VIAL"},
    {"CEFTRIAXONE", 1, 2, 2, 2, false, false, "1G VIAL|500MG VIAL"},
    {"AZITHROMYCIN", 1, 3, 2, 2, false, false, "500MG TABLET|200MG/5ML SUSPENSION"},
    {"CLARITHROMYCIN", 1, 3, 2, 2, false, false, "500MG TABLET"},
    {"CIPROFLOXACIN", 1, 4, 2, 2, false, false, "500MG TABLET|200MG/100ML BOTTLE"},
    {"LEVOFLOXACIN", 1, 4, 2, 2, false, false, "500MG TABLET|750MG TABLET"},
    {"GENTAMICIN", 1, 5, 1, 2, false, false, "80MG/2ML AMPULE"},
    {"MEROPENEM", 1, 0, 3, 2, true, false, "1G VIAL"},
    {"METRONIDAZOLE", 1, 0, 1, 2, false, false, "500MG TABLET|500MG/100ML BOTTLE"},
    {"PARACETAMOL", 2, 0, 0, 1, false, false, "500MG TABLET|250MG/5ML SYRUP|300MG/2ML AMPULE"},
    {"IBUPROFEN", 2, 0, 0, 1, false, false, "400MG TABLET|100MG/5ML SUSPENSION"},
    {"MEFENAMIC ACID", 2, 0, 0, 2, false, false, "500MG CAPSULE"},
    {"TRAMADOL", 2, 0, 0, 3, false, false, "50MG CAPSULE|50MG/ML AMPULE"},
    {"MORPHINE SULFATE", 2, 0, 0, 3, true, false, "10MG/ML AMPULE"},
    {"AMLODIPINE", 3, 0, 0, 2, false, false, "5MG TABLET|10MG TABLET"},
    {"LOSARTAN", 3, 0, 0, 2, false, false, "50MG TABLET|100MG TABLET"},
    {"METOPROLOL", 3, 0, 0, 2, false, false, "50MG TABLET|100MG TABLET"},
    {"CAPTOPRIL", 3, 0, 0, 2, false, false, "25MG TABLET"},
    {"FUROSEMIDE", 3, 0, 0, 2, false, false, "40MG TABLET|20MG/2ML AMPULE"},
    {"ATORVASTATIN", 3, 0, 0, 2, false, false, "20MG TABLET|40MG TABLET"},
    {"CLOPIDOGREL", 3, 0, 0, 2, false, false, "75MG TABLET"},
    {"ASPIRIN", 3, 0, 0, 1, false, false, "80MG TABLET"},
    {"HEPARIN SODIUM", 3, 0, 0, 2, true, false, "5000IU/ML VIAL"},
    {"METFORMIN", 4, 0, 0, 2, false, false, "500MG TABLET|850MG TABLET"},
    {"GLICLAZIDE", 4, 0, 0, 2, false, false, "80MG TABLET"},
    {"INSULIN REGULAR HUMAN", 4, 0, 0, 2, true, true, "100IU/ML VIAL"},
    {"INSULIN ISOPHANE HUMAN", 4, 0, 0, 2, true, true, "100IU/ML VIAL"},
    {"OMEPRAZOLE", 5, 0, 0, 2, false, false, "20MG CAPSULE|40MG VIAL"},
    {"METOCLOPRAMIDE", 5, 0, 0, 2, false, false, "10MG TABLET|10MG/2ML AMPULE"},
    {"LOPERAMIDE", 5, 0, 0, 1, false, false, "2MG CAPSULE"},
    {"ORAL REHYDRATION SALTS", 5, 0, 0, 1, false, false, "20.5G SACHET"},
    {"SALBUTAMOL", 6, 0, 0, 2, false, false, "2MG TABLET|2.5MG/2.5ML NEBULE"},
    {"BUDESONIDE", 6, 0, 0, 2, false, false, "500MCG/2ML NEBULE"},
    {"DEXAMETHASONE", 7, 0, 0, 2, false, false, "4MG/ML AMPULE|500MCG TABLET"},
    {"HYDROCORTISONE", 7, 0, 0, 2, false, false, "100MG VIAL"},
    {"CETIRIZINE", 7, 0, 0, 1, false, false, "10MG TABLET|5MG/5ML SYRUP"},
    {"DIAZEPAM", 8, 0, 0, 3, true, false, "10MG/2ML AMPULE|5MG TABLET"},
    {"PHENYTOIN", 8, 0, 0, 2, false, false, "100MG CAPSULE"},
    {"SODIUM CHLORIDE", 9, 0, 0, 2, false, false, "0.9% 1L BOTTLE|0.9% 500ML BOTTLE"},
    {"LACTATED RINGERS SOLUTION", 9, 0, 0, 2, false, false, "1L BOTTLE"},
    {"DEXTROSE IN WATER", 9, 0, 0, 2, false, false, "5% 1L BOTTLE"},
    {"POTASSIUM CHLORIDE", 9, 0, 0, 2, true, false, "40MEQ/20ML VIAL"},
    {"FERROUS SULFATE", 10, 0, 0, 1, false, false, "325MG TABLET"},
    {"FOLIC ACID", 10, 0, 0, 1, false, false, "5MG TABLET"},
    {"ASCORBIC ACID", 10, 0, 0, 1, false, false, "500MG TABLET|100MG/5ML SYRUP"},
    {"LIDOCAINE", 11, 0, 0, 2, false, false, "2% 50ML VIAL"},
    {"OXYTOCIN", 12, 0, 0, 2, true, true, "10IU/ML AMPULE"},
    {"TETANUS TOXOID", 12, 0, 0, 2, false, true, "0.5ML VIAL"},
    {"POVIDONE IODINE", 13, 0, 0, 1, false, false, "10% 120ML SOLUTION"},
};

struct FormDef {
    const char* word;
    int uom;       // tbInvUnitOfMeasure
    int packing;
    int group;     // tbInvGroupType
    double lowCost, highCost;  // cost of one piece
};

const FormDef kForms[] = {
    {"TABLET", 1, 100, 1, 0.8, 35}, {"CAPSULE", 2, 100, 1, 1.5, 40}, {"SUSPENSION", 3, 1, 3, 45, 380},
    {"SYRUP", 3, 1, 3, 35, 160}, {"BOTTLE", 3, 12, 2, 38, 620}, {"SOLUTION", 3, 1, 4, 60, 180},
    {"VIAL", 4, 10, 2, 25, 1400}, {"AMPULE", 5, 10, 2, 8, 160}, {"NEBULE", 14, 30, 6, 12, 95},
    {"SACHET", 10, 50, 1, 4, 12},
};

struct SupplyDef {
    const char* name;
    const char* variants;   // "a|b|c"
    int classification;     // 2 medical, 3 laboratory, 4 office, 5 package, 6 equipment
    int uom;
    int packing;
    int group;
    double lowCost, highCost;
};

const SupplyDef kSupplies[] = {
    {"DISPOSABLE SYRINGE", "1ML|3ML|5ML|10ML", 2, 7, 100, 5, 4, 12},
    {"IV CANNULA", "G18|G20|G22|G24", 2, 7, 50, 5, 28, 60},
    {"IV INFUSION SET", "ADULT|PEDIATRIC", 2, 13, 25, 5, 35, 70},
    {"GAUZE PAD", "2X2|4X4", 2, 8, 100, 5, 1, 3},
    {"GAUZE ROLL", "4 INCHES|6 INCHES", 2, 11, 12, 5, 45, 90},
    {"COTTON BALLS", "50G|100G", 2, 8, 1, 5, 40, 85},
    {"SURGICAL GLOVES STERILE", "SIZE 6.5|SIZE 7|SIZE 7.5", 2, 12, 50, 5, 22, 35},
    {"EXAMINATION GLOVES", "SMALL|MEDIUM|LARGE", 2, 6, 1, 5, 250, 380},
    {"SURGICAL FACE MASK", "3-PLY", 2, 6, 1, 5, 120, 220},
    {"N95 RESPIRATOR", "STANDARD", 2, 7, 20, 5, 45, 90},
    {"ADHESIVE TAPE", "1 INCH|2 INCHES", 2, 11, 12, 5, 25, 60},
    {"FOLEY CATHETER", "FR 14|FR 16|FR 18", 2, 7, 10, 5, 45, 120},
    {"NASOGASTRIC TUBE", "FR 12|FR 16", 2, 7, 10, 5, 25, 60},
    {"SUTURE SILK", "2-0|3-0", 2, 7, 12, 5, 95, 180},
    {"SUTURE CHROMIC", "2-0|3-0", 2, 7, 12, 5, 110, 210},
    {"URINE BAG", "2000ML", 2, 7, 50, 5, 25, 45},
    {"ISOPROPYL ALCOHOL", "70% 500ML|70% 1GAL", 2, 3, 1, 5, 55, 320},
    {"ELASTIC BANDAGE", "3 INCHES|4 INCHES", 2, 11, 12, 5, 35, 75},
    {"TONGUE DEPRESSOR", "WOODEN", 2, 6, 1, 5, 60, 110},
    {"SPECIMEN CUP", "STERILE 60ML", 2, 7, 100, 5, 6, 12},
    {"BLOOD COLLECTION TUBE", "EDTA|PLAIN|CITRATE", 3, 7, 100, 6, 6, 15},
    {"URINALYSIS REAGENT STRIPS", "10 PARAMETERS", 3, 6, 1, 6, 650, 1100},
    {"GLUCOSE REAGENT KIT", "500 TESTS", 3, 16, 1, 6, 1800, 3200},
    {"MICROSCOPE SLIDES", "PLAIN", 3, 6, 1, 6, 85, 140},
    {"BLOOD LANCET", "STERILE", 3, 6, 1, 6, 180, 260},
    {"BOND PAPER", "A4|LEGAL", 4, 15, 1, 0, 210, 260},
    {"BALLPEN", "BLACK|BLUE", 4, 6, 1, 0, 95, 140},
    {"LOGBOOK", "200 PAGES", 4, 7, 1, 0, 45, 70},
    {"DELIVERY KIT", "NORMAL SPONTANEOUS DELIVERY", 5, 16, 1, 5, 450, 650},
    {"MINOR SURGERY KIT", "STANDARD", 5, 16, 1, 5, 520, 800},
    {"IV STARTER KIT", "ADULT", 5, 16, 1, 5, 95, 160},
    {"BLOOD PRESSURE APPARATUS", "ANEROID ADULT", 6, 13, 1, 0, 1200, 2400},
    {"STETHOSCOPE", "DUAL HEAD", 6, 7, 1, 0, 900, 2600},
    {"INFUSION PUMP", "VOLUMETRIC", 6, 7, 1, 0, 45000, 78000},
};

struct UserDef {
    const char* id;
    const char* first;
    const char* last;
    const char* middle;
    const char* department;
    const char* rights;      // tbInvUserSettings columns granted
    const char* locations;   // "" for every location
};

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

const char* const kRightColumns =
    "isPOTransaction,isPODelete,isPU,isWD,isRT,isAD,isMaster,isMasterIPM,isMasterOPM,isMasterLC,isMasterAC,"
    "isMasterPacking,IsLocation,isLocationIPM,isLocationOPP,isLocationIPP,isLocationOPM,isLocationTable,isSupplierTable,"
    "isProdClassTable,isTermsTable,isUOMTable,isUpdateIPP,isUpdateOPP,isRecomputeInvBalance,isUpdateStockCardBalance,"
    "isSystemSettings,isRIV,isRIVDelete,isUpdateLocationTable,isViewCompanyPrice,isVerifyInventoryRequest,isViewMarkUp,"
    "isApproveRIV,isPOCreate,isPOEdit,isRIVCreate,isRIVEdit,isRRCreate,isRREdit,isRRDelete,isApproveRRCorrection,"
    "isApproveWDCorrection,IsAllowEditTransDate,CanSaveEditMaster,isBuildMenus,isHMORates,isVARates,InpatientHMO,"
    "OutpatientHMO,InpatientVA,OutpatientVA,isRIVPost,isRRAdjust,isRO,isROPost,isROUnPost,PPMPAllocation,PPMPPosting,"
    "PPMPUnpost,isMinstocklevel,isMaxStockLevel,isAveInvent";

const char* const kReportRightColumns =
    "isStockCard,isMILByLoc,isMILCon,isMILBir,isPSL,isForOrder,isSumOfIssuance,isPriceList,isFormRep,isExpiringDrugs,"
    "isInvMon,isSumOfSales,isPrintInv,isPrintRR,isPrintMRIS,isPrintReturn,isRepOnCor,isPrintPIP,isPrintPC,isPrintPRRep,"
    "isUnPORep,isPRQuery,isRepDiscSup,isRepListRR,isDOHRep";

// ---------------------------------------------------------------------------------------------
// The sample held in memory until it is written.

struct Item {
    QString id, name, desc, brand, supplier, maker, generic, glCode, barcode;
    int classification = 1, uom = 1, packing = 1, group = 0, prescription = 1, antibiotic = 0, antimicrobial = 0;
    int subClass = 0, kit = 0, status = 0;
    bool drug = false, highAlert = false, refrigerated = false, injectable = false;
    double listCost = 0, markupIn = 30, markupOut = 25;
    // Of one purchase unit (a pack of `packing` pieces): the profile converts (IsCanConvert), so
    // stock, costs and prices are kept per purchase unit, as receiving books them.
    Currency averageCost;
};

struct Stock {
    QString location, item;
    int itemIndex = 0;
    double opening = 0, onHand = 0, minLevel = 0, maxLevel = 0, consumption = 0;
    Currency averageCost;
    QDate expiry;
    int status = 0;
    QString priceStatus;    // 'N' after a delivery, until prices are updated
    bool counted = false;
    QDateTime lastCount;
    double lastCounted = 0;
};

struct Move {
    QDateTime when;
    int order = 0;
    QString location, item, code, ref, target, user, lot;
    double quantity = 0;
    Currency netCost, amount, averageCost;
    double listCost = 0;
    int packing = 0;
    QDate consumption;
    QVariant rrRecord;
};

class Sample {
public:
    Sample(db::Connection& c, const DemoOptions& o, const QDate& today)
        : c(c), opt(o), today(today), rng(0x1A2B3C4D5E6F7788ULL), start(today.addDays(-120)) {}

    void build();

private:
    // Building blocks
    void profile();
    void codeTables();
    void locations();
    void suppliers();
    void users();
    void formulary();
    void items();
    void stock();
    void documents();
    void pricing();
    void miscellany();
    void writeStock();
    void counters();

    // Documents
    void requisitions();
    void purchaseOrders();
    void receiving();
    void withdrawals();
    void requestsAndPlans();
    void payments();
    void counts();

    // Helpers
    Stock* stockAt(const QString& location, const QString& item);
    Stock& ensureStock(const QString& location, int itemIndex);
    QList<int> itemsStockedAt(const QString& location, int wanted, int from, bool drugsOnly);
    bool hasLocation(const QString& id) const { return locationSet.contains(id); }
    QString homeOf(const QString& preferred) const { return hasLocation(preferred) ? preferred : QStringLiteral("1"); }
    QDateTime at(int dayOffset, int hour = 10, int minute = 0) const
    {
        return stamp(start.addDays(dayOffset), QTime(hour, minute));
    }
    QDateTime daysAgo(int days, int hour = 10) const { return stamp(today.addDays(-days), QTime(hour, 0)); }
    void move(Move m)
    {
        m.order = int(moves.size());
        moves.push_back(std::move(m));
    }

    db::Connection& c;
    DemoOptions opt;
    QDate today;
    Rng rng;
    QDate start;   // the day of the opening count

    QStringList locationIds;
    QSet<QString> locationSet;
    QMap<QString, QString> locationNames;
    std::vector<Item> itemList;
    std::vector<Stock> stockList;
    QHash<QString, int> stockIndex;
    std::vector<Move> moves;
    QHash<QString, int> supplierTerms;

    // Document numbers given, for the counters.
    int lastRIV = 0, lastPO = 0, lastRRNumber = 0, lastCreditMemo = 0;
    QMap<QString, int> lastRRAtLocation;
    QMap<QString, int> lastWDAtLocation;
    int lastWDRecord = 0;

    struct PoLine { int itemIndex; double quantity; double received; Currency unitCost; int sequence; };
    struct Po { int record; QString number, supplier, location; QDateTime date; QString status; QList<PoLine> lines; QString riv; };
    QList<Po> orders;
};

// ---------------------------------------------------------------------------------------------

void Sample::profile()
{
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
        {78, "Withdrawal posting correction"}, {87, "Kit items"}, {90, "Inventory request alert"},
        {91, "Inventory return alert"}, {98, "Child items"}, {116, "Statement of accountability"}, {117, "Audit trail"},
        {207, "Price tables"}, {208, "Pharmacy price table"}, {209, "CSR price table"}, {210, "Edit room rates"}};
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
    put(c, QStringLiteral("tbInvTerms"), "TermsID, Terms, NoDays, Status",
        {{1, QStringLiteral("CASH ON DELIVERY"), 0, QStringLiteral("A")}, {2, QStringLiteral("30 DAYS"), 30, QStringLiteral("A")},
         {3, QStringLiteral("60 DAYS"), 60, QStringLiteral("A")}, {4, QStringLiteral("90 DAYS"), 90, QStringLiteral("A")},
         {5, QStringLiteral("15 DAYS"), 15, QStringLiteral("I")}});
    const char* uoms[] = {"TABLET", "CAPSULE", "BOTTLE", "VIAL", "AMPULE", "BOX", "PIECE", "PACK", "TUBE", "SACHET",
                          "ROLL", "PAIR", "SET", "NEBULE", "REAM", "KIT", "DOZEN"};
    Values rows;
    for (int i = 0; i < int(std::size(uoms)); ++i)
        rows << QVariantList{i + 1, QString::fromLatin1(uoms[i]), i == 16 ? QStringLiteral("I") : QStringLiteral("A")};
    put(c, QStringLiteral("tbInvUnitOfMeasure"), "UnitOfMeasureID, UnitOfMeasure, Status", rows);
    put(c, QStringLiteral("tbInvGroupType"), "GroupCode, GroupDescription, Status",
        {{1, QStringLiteral("ORAL SOLIDS"), QStringLiteral("A")}, {2, QStringLiteral("INJECTABLES AND IV FLUIDS"), QStringLiteral("A")},
         {3, QStringLiteral("ORAL LIQUIDS"), QStringLiteral("A")}, {4, QStringLiteral("TOPICALS"), QStringLiteral("A")},
         {5, QStringLiteral("MEDICAL SUPPLIES"), QStringLiteral("A")}, {6, QStringLiteral("LABORATORY AND INHALATION"), QStringLiteral("A")},
         {7, QStringLiteral("OBSOLETE GROUP"), QStringLiteral("I")}});
    put(c, QStringLiteral("tbInvCategory"), "CategoryID, Category, Active",
        {{QStringLiteral("1"), QStringLiteral("ESSENTIAL"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("NON-ESSENTIAL"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("REGULATED"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("PHASED OUT"), QStringLiteral("I")}});
    rows.clear();
    for (int i = 0; i < int(std::size(kDrugClasses)); ++i)
        rows << QVariantList{QString::number(i + 1), QString::fromLatin1(kDrugClasses[i]), QStringLiteral("A")};
    rows << QVariantList{QString::number(int(std::size(kDrugClasses)) + 1), QStringLiteral("MEDICAL DEVICES"), QStringLiteral("A")};
    put(c, QStringLiteral("tbInvSubClass"), "SubClassID, SubClassDesc, Status", rows);
    put(c, QStringLiteral("tbInvKit"), "KitID, Kit, Active",
        {{QStringLiteral("1"), QStringLiteral("DELIVERY KIT"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("MINOR SURGERY KIT"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("IV STARTER KIT"), QStringLiteral("A")}, {QStringLiteral("4"), QStringLiteral("CIRCUMCISION KIT"), QStringLiteral("A")}});
    put(c, QStringLiteral("tbInvPrescriptionInMaster"), "PrescriptionID, Prescription, Status",
        {{QStringLiteral("1"), QStringLiteral("OVER THE COUNTER"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("PRESCRIPTION DRUG"), QStringLiteral("A")},
         {QStringLiteral("3"), QStringLiteral("DANGEROUS DRUG"), QStringLiteral("A")}});
    put(c, QStringLiteral("tbInvAntibioticClass"), "AntibioticClassID, AntibioticClass, Status, WithReturnPolicy, ReturnDays",
        {{QStringLiteral("1"), QStringLiteral("PENICILLINS"), QStringLiteral("A"), 1, 7}, {QStringLiteral("2"), QStringLiteral("CEPHALOSPORINS"), QStringLiteral("A"), 1, 7},
         {QStringLiteral("3"), QStringLiteral("MACROLIDES"), QStringLiteral("A"), 0, 0}, {QStringLiteral("4"), QStringLiteral("FLUOROQUINOLONES"), QStringLiteral("A"), 1, 5},
         {QStringLiteral("5"), QStringLiteral("AMINOGLYCOSIDES"), QStringLiteral("A"), 0, 0}, {QStringLiteral("6"), QStringLiteral("SULFONAMIDES"), QStringLiteral("I"), 0, 0}});
    put(c, QStringLiteral("tbInvAntimicrobialClass"), "AntimicrobialClassID, AntimicrobialClass, Status",
        {{1, QStringLiteral("ACCESS"), QStringLiteral("A")}, {2, QStringLiteral("WATCH"), QStringLiteral("A")}, {3, QStringLiteral("RESERVE"), QStringLiteral("A")}});
    put(c, QStringLiteral("tbInvClassification"), "ItemClassificationID, ItemClassificationName, Status, ClassificationType, isFixedAsset, Starter",
        {{QStringLiteral("1"), QStringLiteral("DRUGS AND MEDICINES"), QStringLiteral("A"), QStringLiteral("D"), 0, 1},
         {QStringLiteral("2"), QStringLiteral("MEDICAL SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("3"), QStringLiteral("LABORATORY SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("4"), QStringLiteral("OFFICE SUPPLIES"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("5"), QStringLiteral("PACKAGE"), QStringLiteral("A"), QStringLiteral("N"), 0, 0},
         {QStringLiteral("6"), QStringLiteral("EQUIPMENT"), QStringLiteral("A"), QStringLiteral("N"), 1, 0},
         {QStringLiteral("7"), QStringLiteral("HOUSEKEEPING SUPPLIES"), QStringLiteral("I"), QStringLiteral("N"), 0, 0}});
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
    put(c, QStringLiteral("tbInvCurrency"), "CurrencyID, Currency, ValueInPeso",
        {{1, QStringLiteral("US DOLLAR"), money(Currency::fromString(QStringLiteral("56.25")))},
         {2, QStringLiteral("EURO"), money(Currency::fromString(QStringLiteral("61.4")))}});
    put(c, QStringLiteral("tbInvPOLevel"), "ID, POLevel",
        {{1, QStringLiteral("PO")}, {2, QStringLiteral("JO")}, {3, QStringLiteral("APR")}, {4, QStringLiteral("Consignment")}});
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

void Sample::locations()
{
    const int wanted = opt.locations > 0 ? opt.locations : int(std::size(kLocations));
    Values rows;
    auto add = [&](const QString& id, const QString& name, const QString& type, const QString& business, const QString& division,
                   int warehouse, int dispensing, int allowOrder, const QString& inventoryType, int pharmaPrice, const QString& status) {
        locationIds << id;
        locationSet.insert(id);
        locationNames[id] = name;
        rows << QVariantList{id, name, status, warehouse, dispensing, allowOrder, 1, inventoryType, QStringLiteral("RR"), QStringLiteral("PO"),
                             0, 0, 0.0, 0, type, business, QStringLiteral("WD-") + id, division, 0, 1, 1, pharmaPrice, 7.0, 3.0, 2.0,
                             0, pharmaPrice, QStringLiteral("PR"), 0, warehouse == 0 ? 2 : (pharmaPrice == 1 ? 1 : 3)};
    };
    for (int i = 0; i < std::min(wanted, int(std::size(kLocations))); ++i) {
        const LocationDef& l = kLocations[i];
        add(QString::fromLatin1(l.id), QString::fromLatin1(l.name), QString::fromLatin1(l.type), QString::fromLatin1(l.business),
            QString::fromLatin1(l.division), l.warehouse, l.dispensing, l.allowOrder, QString::fromLatin1(l.inventoryType), l.pharmaPrice,
            QStringLiteral("A"));
    }
    // Generated locations: nursing stations, clinics, satellite pharmacies and special areas.
    const char* kinds[][3] = {{"NURSING STATION", "3", "2"}, {"OUT-PATIENT CLINIC", "4", "3"}, {"SATELLITE PHARMACY", "2", "1"},
                              {"SPECIAL CARE AREA", "5", "2"}};
    for (int n = int(std::size(kLocations)); n < wanted; ++n) {
        const auto& k = kinds[n % 4];
        const QString id = QString::number(n + 9);   // after 1 to 10, 19 and 20: 21, 22, ...
        const bool pharmacy = QLatin1String(k[1]) == QLatin1String("2");
        add(id, QStringLiteral("%1 %2").arg(QLatin1String(k[0])).arg(n - int(std::size(kLocations)) + 1), QString::fromLatin1(k[1]),
            QStringLiteral("1"), QString::fromLatin1(k[2]), 1, pharmacy ? 0 : 1, 0, pharmacy ? QStringLiteral("P") : QStringLiteral("C"),
            pharmacy ? 1 : 0, QStringLiteral("A"));
    }
    if (opt.locations == 0) {
        // An inactive location: listed by some windows, refused by the location check.
        add(QStringLiteral("11"), QStringLiteral("OLD ANNEX STOCKROOM"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), 0, 1, 0,
            QStringLiteral("C"), 0, QStringLiteral("I"));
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

void Sample::suppliers()
{
    Values rows;
    int n = 0;
    for (const SupplierDef& s : kSuppliers) {
        ++n;
        const QString id = QString::number(n);
        supplierTerms[id] = s.terms;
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
        QVariantList r{id};
        for (const QString& n : rightNames) r << (granted.contains(n) ? 1 : 0);
        r << QString();
        rights << r;
        QVariantList rr{id};
        for (int i = 0; i < reportNames.size(); ++i) rr << ((i + id.size()) % 5 == 0 ? 0 : 1);
        reports << rr;
        const QStringList locs = QString::fromLatin1(u.locations).isEmpty() ? locationIds
                                                                            : QString::fromLatin1(u.locations).split(QLatin1Char(','));
        for (const QString& l : locs)
            if (hasLocation(l)) userLocations << QVariantList{id, l};
    }
    // The administrator and the supervisor that the admin tool adds work in every location.
    for (const QString& user : {QStringLiteral("ADMIN"), QStringLiteral("SUPERVISOR")})
        for (const QString& l : locationIds) userLocations << QVariantList{user, l};
    put(c, QStringLiteral("PASSWORD.tbPasswordMain"),
        "EmployeeId, Password, departmentid, Right_Code1, Right_Code2, LastName, FirstName, MiddleName", people);
    put(c, QStringLiteral("tbInvUserSettings"), (QStringLiteral("UserID,") + QLatin1String(kRightColumns) + QStringLiteral(",POSuffix")).toLatin1().constData(), rights);
    put(c, QStringLiteral("tbInvUserSettingsReport"), (QStringLiteral("UserID,") + QLatin1String(kReportRightColumns)).toLatin1().constData(), reports);
    put(c, QStringLiteral("tbInvUserLocation"), "UserID, LocationID", userLocations);
}

void Sample::formulary()
{
    Values classes, generics, nodes;
    for (int i = 0; i < int(std::size(kDrugClasses)); ++i) {
        const QString key = QString::number(i + 1);
        classes << QVariantList{key, QString::fromLatin1(kDrugClasses[i]), key};
        nodes << QVariantList{QStringLiteral("C") + key, 1, key};
    }
    int perClass[32] = {};
    for (int g = 0; g < int(std::size(kGenerics)); ++g) {
        const GenericDef& d = kGenerics[g];
        const QString id = QString::number(g + 1);
        generics << QVariantList{id, QString::fromLatin1(d.name), QString::number(d.drugClass), QStringLiteral("0")};
        nodes << QVariantList{id, 2, QStringLiteral("%1.%2").arg(d.drugClass).arg(++perClass[d.drugClass])};
    }
    generics << QVariantList{QString::number(int(std::size(kGenerics)) + 1), QStringLiteral("CHLORAMPHENICOL"), QStringLiteral("1"), QStringLiteral("1")};
    put(c, QStringLiteral("tbforClassification"), "ClassificationID, ClassificationName, Node_Key", classes);
    put(c, QStringLiteral("tbForGeneric"), "GenericID, GenericName, ClassificationID, Status", generics);
    put(c, QStringLiteral("tbForNodes"), "Node_ID, Node_Type, Node_Key", nodes);
}

// The catalogue: one entry per product (generic and strength, or supply and size); items are made
// from it, once per maker.
void Sample::items()
{
    struct Product { Item base; double low, high; };
    QList<Product> catalogue;
    for (int g = 0; g < int(std::size(kGenerics)); ++g) {
        const GenericDef& d = kGenerics[g];
        for (const QString& form : QString::fromLatin1(d.forms).split(QLatin1Char('|'))) {
            const QString word = form.section(QLatin1Char(' '), -1);
            const FormDef* f = &kForms[0];
            for (const FormDef& candidate : kForms)
                if (word == QLatin1String(candidate.word)) f = &candidate;
            Product p;
            p.base.name = QString::fromLatin1(d.name);
            p.base.desc = form;
            p.base.generic = QString::number(g + 1);
            p.base.glCode = QStringLiteral("GL-%1").arg(g + 1, 4, 10, QLatin1Char('0'));
            p.base.classification = 1;
            p.base.subClass = d.drugClass;
            p.base.uom = f->uom;
            p.base.packing = f->packing;
            p.base.group = f->group;
            p.base.prescription = d.prescription;
            p.base.antibiotic = d.antibiotic;
            p.base.antimicrobial = d.antimicrobial;
            p.base.drug = true;
            p.base.highAlert = d.highAlert;
            p.base.refrigerated = d.refrigerated;
            p.base.injectable = f->uom == 4 || f->uom == 5 || word == QLatin1String("BOTTLE");
            p.low = f->lowCost;
            p.high = f->highCost;
            catalogue << p;
        }
    }
    const int deviceClass = int(std::size(kDrugClasses)) + 1;
    for (const SupplyDef& s : kSupplies) {
        int variant = 0;
        for (const QString& v : QString::fromLatin1(s.variants).split(QLatin1Char('|'))) {
            Product p;
            p.base.name = QString::fromLatin1(s.name);
            p.base.desc = v;
            p.base.glCode = QStringLiteral("GS-%1").arg(catalogue.size() + 1, 4, 10, QLatin1Char('0'));
            p.base.classification = s.classification;
            p.base.subClass = deviceClass;
            p.base.uom = s.uom;
            p.base.packing = s.packing;
            p.base.group = s.group;
            if (s.classification == 5) p.base.kit = 1 + (QString::fromLatin1(s.name).startsWith(QLatin1String("MINOR")) ? 1
                                                        : QString::fromLatin1(s.name).startsWith(QLatin1String("IV")) ? 2 : 0);
            p.low = s.lowCost;
            p.high = s.highCost;
            catalogue << p;
            ++variant;
        }
    }
    const int total = opt.items > 0 ? opt.items : 300;
    itemList.reserve(size_t(total));
    for (int k = 0; k < total; ++k) {
        const Product& p = catalogue.at(k % catalogue.size());
        const int round = k / int(catalogue.size());
        Item it = p.base;
        it.id = QString::number(1001 + k);
        const int maker = (k + round) % 4;
        it.maker = QString::fromLatin1(kMakers[maker]);
        if (it.drug) {
            it.supplier = QString::fromLatin1(kDrugDistributors[(k + round) % 3]);
            it.brand = QStringLiteral("%1 %2").arg(QLatin1String(kBrandStems[maker]), it.name);
        } else {
            it.supplier = it.classification == 3 ? QStringLiteral("8") : it.classification == 4 ? QStringLiteral("9")
                        : (k % 2 == 0 ? QStringLiteral("2") : QStringLiteral("7"));
            it.brand = QString::fromLatin1(kBrandStems[maker]);
        }
        if (round >= 4) it.desc += QStringLiteral(" (%1)").arg(round / 4 + 1);
        // Cost of one piece within the product's range; the list cost is the price of a pack and
        // so is the average cost.
        const double piece = p.low + (p.high - p.low) * double(rng.below(10000)) / 10000.0;
        const Currency pieceCost = moneyOf(piece, 2);
        it.averageCost = pieceCost * it.packing;
        it.listCost = k % 17 == 5 ? std::round(pieceCost.toDouble() * it.packing * 1.03125 * 100000.0) / 100000.0
                                  : (pieceCost * it.packing).toDouble();
        it.markupIn = it.drug ? (it.highAlert ? 20 : 30) : 15;
        it.markupOut = it.drug ? 25 : 12;
        it.barcode = QStringLiteral("48%1").arg(1000000000LL + qint64(k) * 7919 % 1000000000LL, 11, 10, QLatin1Char('0'));
        it.status = (k % 97 == 96) ? 1 : 0;
        itemList.push_back(it);
    }
}

Stock* Sample::stockAt(const QString& location, const QString& item)
{
    const auto it = stockIndex.constFind(location + QLatin1Char('|') + item);
    return it == stockIndex.constEnd() ? nullptr : &stockList[size_t(*it)];
}

Stock& Sample::ensureStock(const QString& location, int itemIndex)
{
    const Item& item = itemList[size_t(itemIndex)];
    if (Stock* s = stockAt(location, item.id)) return *s;
    Stock s;
    s.location = location;
    s.item = item.id;
    s.itemIndex = itemIndex;
    s.averageCost = item.averageCost;
    s.expiry = today.addDays(rng.between(120, 900));
    stockIndex.insert(location + QLatin1Char('|') + item.id, int(stockList.size()));
    stockList.push_back(s);
    return stockList.back();
}

// Opening stock: each item at its home store and at the places that use it, counted on the
// first day of the sample.
void Sample::stock()
{
    QStringList generated;
    for (const QString& l : locationIds)
        if (l.toInt() > 20) generated << l;
    stockList.reserve(itemList.size() * 6);
    stockIndex.reserve(qsizetype(itemList.size() * 6));
    for (int i = 0; i < int(itemList.size()); ++i) {
        const Item& it = itemList[size_t(i)];
        if (it.classification == 6) continue;   // equipment is not stock
        QStringList places;
        if (it.drug) {
            places << QStringLiteral("1") << QStringLiteral("19") << QStringLiteral("20");
            if (it.injectable) places << QStringLiteral("3") << QStringLiteral("9");
            if (rng.chance(30)) places << QStringLiteral("5");
            if (rng.chance(20)) places << QStringLiteral("6");
            if (it.name == QLatin1String("OXYTOCIN")) places << QStringLiteral("10");
        } else if (it.classification == 2) {
            places << homeOf(QStringLiteral("2")) << QStringLiteral("3");
            if (rng.chance(50)) places << QStringLiteral("4");
            if (rng.chance(40)) places << QStringLiteral("5");
            if (rng.chance(25)) places << QStringLiteral("9");
        } else if (it.classification == 3) {
            places << QStringLiteral("1") << QStringLiteral("7");
        } else if (it.classification == 4) {
            places << QStringLiteral("1");
        } else if (it.classification == 5) {
            places << homeOf(QStringLiteral("2")) << QStringLiteral("4") << QStringLiteral("10");
        }
        if (!generated.isEmpty()) {
            const int extra = rng.below(3);
            for (int e = 0; e < extra; ++e) places << generated.at(rng.below(int(generated.size())));
        }
        places.removeDuplicates();
        for (const QString& loc : places) {
            if (!hasLocation(loc)) continue;
            Stock& s = ensureStock(loc, i);
            const bool store = loc == QLatin1String("1") || loc == QLatin1String("2");
            // In packs: the stores hold 40 to 160, the places that use an item up to 12 of a small
            // pack and more of a large one.
            const int packs = store ? rng.between(40, 160) : rng.between(0, 12);
            s.opening = store ? double(packs) : double(packs * std::max(1, it.packing / 10));
            if (!store && rng.chance(10)) s.opening = 0;
            s.minLevel = std::round(s.opening * 0.3);
            s.maxLevel = std::round(s.opening * 1.5) + 10;
            s.consumption = std::round(s.opening / 6.0);
            if (rng.chance(5)) s.expiry = today.addDays(rng.between(5, 55));   // soon to expire
            s.status = rng.chance(2) ? 1 : 0;
            // Counted at the opening, before any movement (written by writeStock).
            s.counted = true;
            s.onHand = s.opening;
            s.lastCount = stamp(start, QTime(7, 0));
            s.lastCounted = s.opening;
        }
    }
}

QList<int> Sample::itemsStockedAt(const QString& location, int wanted, int from, bool drugsOnly)
{
    QList<int> out;
    const int n = int(itemList.size());
    for (int k = 0; k < n && out.size() < wanted; ++k) {
        const int i = (from + k * 7) % n;
        const Item& it = itemList[size_t(i)];
        if (drugsOnly && !it.drug) continue;
        if (it.status != 0 || out.contains(i)) continue;
        const Stock* s = stockAt(location, it.id);
        if (s && s->opening > 0) out << i;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Documents, oldest first.

void Sample::requisitions()
{
    // Requisitions of the main warehouse: processed into orders, cancelled, deleted, pending.
    struct Riv { int day; const char* status; const char* approvedBy; const char* purpose; int from; int lines; };
    const Riv rivs[] = {
        {3, "P", "SUPV01", "REPLENISHMENT OF FAST-MOVING DRUGS", 0, 5},
        {18, "P", "SUPV01", "MONTHLY REQUIREMENT OF ANTIBIOTICS", 40, 4},
        {38, "P", "SUPV01", "STOCK LEVEL BELOW MINIMUM", 80, 6},
        {58, "C", "SUPV01", "DUPLICATE REQUEST", 120, 3},
        {78, "D", "", "WRONG LOCATION", 160, 2},
        {110, "U", "SUPV01", "REQUIREMENT FOR THE COMING QUARTER", 200, 5},
        {118, "U", "", "ADDITIONAL IV FLUIDS FOR THE WARDS", 20, 3},
    };
    Values headers, details;
    for (const Riv& r : rivs) {
        const int record = ++lastRIV;
        const QString number = QString::number(record);
        const QDateTime when = at(r.day, 9);
        const QList<int> picked = itemsStockedAt(QStringLiteral("1"), r.lines, r.from, true);
        headers << QVariantList{record, number, when, QStringLiteral("1"), QString::fromLatin1(r.purpose), QStringLiteral("PURCH01"),
                                QLatin1String(r.status) == QLatin1String("D") ? QStringLiteral("SUPV01") : QStringLiteral("PURCH01"),
                                QString::fromLatin1(r.status), 0, *r.approvedBy ? QVariant(QString::fromLatin1(r.approvedBy)) : nothing(),
                                *r.approvedBy ? QVariant(when.addSecs(3600)) : nothing(), QStringLiteral("PURCH01"), QStringLiteral("STORE01")};
        for (int i : picked) {
            const Item& it = itemList[size_t(i)];
            const Stock* s = stockAt(QStringLiteral("1"), it.id);
            details << QVariantList{record, it.id, s ? s->opening : 0.0, double(rng.between(5, 30)), it.uom, s ? s->consumption : 0.0,
                                    stamp(start, QTime(0, 0)), 0.0, money(Currency::fromDouble(it.listCost).rounded(4)), money(Currency()),
                                    money(Currency()), money(Currency()), 0, it.name, it.glCode, 1.0, 1.0, it.packing, QString(), QStringLiteral("N")};
        }
    }
    put(c, QStringLiteral("tbInvRIVHeader"),
        "RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, Requisitioner, userid, orderStatus, isEP, Approvedby, ApprovedDate, "
        "PreparedBy, CheckedBy",
        headers);
    put(c, QStringLiteral("tbInvRIVDetails"),
        "RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, UnitCost1, UnitCost2, UnitCost3, "
        "bitGeneric, GenericName, GLCode, DT, SSL, Packing, Remarks, VatInclusive",
        details);
}

void Sample::purchaseOrders()
{
    // Orders in each status. The first three come from requisitions 1 to 3 and are received below.
    struct Def { int day; const char* supplier; const char* location; const char* status; int riv; int from; int lines; bool drugs; };
    const Def defs[] = {
        {5, "1", "1", "P", 1, 0, 5, true},       // fully received and posted
        {20, "3", "1", "P", 2, 40, 4, true},     // received and posted, with free goods
        {40, "4", "1", "B", 3, 80, 6, true},     // delivered in part
        {70, "2", "2", "X", 0, 10, 4, false},    // receiving report saved, not posted
        {112, "1", "1", "U", 6, 200, 5, true},   // open
        {60, "4", "1", "C", 0, 120, 3, true},    // cancelled
        {50, "7", "2", "K", 0, 30, 3, false},    // closed
        {116, "7", "2", "U", 0, 60, 4, false},   // open, supplies
    };
    Values headers, details, free;
    for (const Def& d : defs) {
        Po po;
        po.record = ++lastPO;
        po.number = QString::number(po.record);
        po.supplier = QString::fromLatin1(d.supplier);
        po.location = homeOf(QString::fromLatin1(d.location));
        po.date = at(d.day, 11);
        po.status = QString::fromLatin1(d.status);
        po.riv = d.riv > 0 ? QString::number(d.riv) : QString();
        Currency total;
        for (int i : itemsStockedAt(po.location, d.lines, d.from, d.drugs)) {
            const Item& it = itemList[size_t(i)];
            PoLine line{i, double(rng.between(2, 12)), 0, Currency::fromDouble(it.listCost).rounded(4), 0};
            total += line.unitCost * line.quantity;
            po.lines << line;
        }
        const bool posted = po.status == QLatin1String("P") || po.status == QLatin1String("B") || po.status == QLatin1String("X")
                            || po.status == QLatin1String("K");
        headers << QVariantList{po.record, po.number, po.date, po.supplier, po.location, po.status, posted ? 1 : 0,
                                posted ? 1 : 0, 1, supplierTerms.value(po.supplier), 1, QStringLiteral("PURCH01"),
                                po.riv.isEmpty() ? QVariant(QString()) : QVariant(po.riv), po.riv.isEmpty() ? nothing() : QVariant(po.date.addDays(-2)),
                                money(total), QStringLiteral("DELIVER TO THE MAIN WAREHOUSE"), QString(), 1, 0, 1, 0, 0.0, money(Currency()),
                                0, QString(), QStringLiteral("PURCH01"), QStringLiteral("PURCH01"),
                                po.status == QLatin1String("C") ? QVariant(po.date.addDays(3)) : QVariant(po.date.addDays(30)),
                                po.status == QLatin1String("C") ? QVariant(QStringLiteral("PURCH01")) : nothing(),
                                po.status == QLatin1String("K") ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                QStringLiteral("PURCH01"), QStringLiteral("SUPV01"), QStringLiteral("DR. ELENA VILLANUEVA")};
        for (const PoLine& l : po.lines) {
            const Item& it = itemList[size_t(l.itemIndex)];
            const Stock* s = stockAt(po.location, it.id);
            const QString lineStatus = po.status == QLatin1String("C") ? QStringLiteral("C")
                                     : po.status == QLatin1String("K") ? QStringLiteral("P") : po.status;
            details << QVariantList{po.record, po.number, it.id, it.id, po.location, l.quantity, it.packing, it.uom,
                                    money(l.unitCost), money(l.unitCost * l.quantity), 0.0, money(Currency()), money(l.unitCost * l.quantity),
                                    QStringLiteral("N"), 0.0, 1.0, s ? s->minLevel : 0.0, s ? s->consumption : 0.0, s ? s->opening : 0.0,
                                    start.toString(QStringLiteral("MM/dd/yyyy")), po.date.date().toString(QStringLiteral("MM/dd/yyyy")), 0,
                                    po.riv, po.riv.isEmpty() ? 0 : po.riv.toInt(), it.glCode, lineStatus, 0.0, 0.0};
        }
        if (d.riv == 2 && !po.lines.isEmpty()) {
            const Item& it = itemList[size_t(po.lines.first().itemIndex)];
            free << QVariantList{po.record, it.id, 2.0, po.number, money(Currency())};
        }
        orders << po;
    }
    put(c, QStringLiteral("tbInvPOHeader"),
        "RecordNumber, PONumber, OrderDate, SupplierID, LocationID, OrderStatus, isPosted, isPrinted, isVat, TermsID, POLevelID, "
        "Requisitioner, RIVNumber, RIVDate, TotalCost, Remarks, Footer, bitAccredited, bitDelivered, ProcurementID, CurrencyID, "
        "Discount, FixedDiscount, EP, InvoiceNumber, EmployeeID, UserID, CancelDate, CancelledBy, killUserID, PreparedBy, CheckedBy, "
        "ApprovedBy",
        headers);
    put(c, QStringLiteral("tbInvPODetails"),
        "RecordNumber, PONumber, ItemID, OrigItemID, LocationID, Quantity, Packing, UnitOfMeasureID, UnitCost, "
        "TotalCost, Discount, AddDiscount, NetAmount, WithVAT, Free, DownTime, MinStock, AvgCons, OnHand, StartDate, EndDate, "
        "MinimumOrAverage, RIVNumber, RIVRecordNumber, GLCode, OrderStatus, BackOrder, QuantityRecv",
        details);
    put(c, QStringLiteral("tbInvPOFree"), "PORecordNumber, ItemID, Quantity, PONumber, Amount", free);
    // The database numbers the lines; receiving refers to them.
    QHash<QString, int> sequence;
    for (const db::Row& r : c.rows(QStringLiteral("SELECT SequenceNumber, RecordNumber, ItemID FROM tbInvPODetails")))
        sequence.insert(QString::number(r.integer(QStringLiteral("RecordNumber"))) + QLatin1Char('|') + r.text(QStringLiteral("ItemID")),
                        r.integer(QStringLiteral("SequenceNumber")));
    for (Po& po : orders)
        for (PoLine& l : po.lines) l.sequence = sequence.value(QString::number(po.record) + QLatin1Char('|') + itemList[size_t(l.itemIndex)].id);
}

void Sample::receiving()
{
    Values headers, lines, payments;
    int record = 0;
    // A receiving report against an order: all lines delivered, or part of them.
    auto report = [&](const Po* po, const QString& location, const QString& supplier, int pu, int day, bool post, bool partial,
                      const QList<int>& extraItems) {
        const int rec = ++record;
        const QDateTime when = at(day, 14);
        const QString invoice = QStringLiteral("SI-%1").arg(4400 + rec * 13);
        QString rrNumber = QStringLiteral("New");
        if (post) {
            rrNumber = QString::number(++lastRRNumber);
            lastRRAtLocation[location] = std::max(lastRRAtLocation.value(location), lastRRNumber);
        }
        Currency total;
        struct Line { int item; double qty; Currency cost; int seq; };
        QList<Line> delivered;
        if (po) {
            for (const PoLine& l : po->lines) {
                const double qty = partial ? std::floor(l.quantity / 2) : l.quantity;
                if (qty > 0) delivered << Line{l.itemIndex, qty, l.unitCost, l.sequence};
            }
        }
        for (int i : extraItems) delivered << Line{i, double(rng.between(1, 6)), Currency::fromDouble(itemList[size_t(i)].listCost).rounded(4), 0};
        for (const Line& l : delivered) {
            const Item& it = itemList[size_t(l.item)];
            const Currency lineTotal = l.cost * l.qty;
            total += lineTotal;
            const QString lot = QStringLiteral("L%1%2").arg(it.id).arg(rec);
            const QDate expiry = today.addDays(365 + rng.below(500));
            lines << QVariantList{rec, it.id, l.qty, money(l.cost), it.packing, lot, 0.0, 0.0, 0.0, expiry, money(l.cost), l.qty, 0.0,
                                  money(lineTotal), 12.0, pu == 3 ? 1 : 0, pu == 4 ? 1 : 0, pu == 1 || pu == 2 ? 1 : 0,
                                  po ? po->record : 0, 0, 0, QStringLiteral("Y"), money(l.cost), l.seq, money(Currency()),
                                  po ? po->number : QString(), 0, QStringLiteral("Y"), QString(), QString(), money(lineTotal), money(l.cost),
                                  po ? po->riv : QString()};
            if (post) {
                Move m;
                m.when = when.addSecs(3600);
                m.location = location;
                m.item = it.id;
                m.code = QStringLiteral("PU");
                m.ref = invoice;
                m.target = supplier;
                m.user = QStringLiteral("RECV01");
                // Packs in, at the pack's cost: what the posting books under the profile.
                m.quantity = l.qty;
                m.netCost = l.cost;
                m.amount = lineTotal;
                m.averageCost = l.cost;
                m.listCost = l.cost.toDouble();
                m.packing = it.packing;
                m.lot = lot;
                m.consumption = expiry;
                m.rrRecord = rec;
                move(m);
                ensureStock(location, l.item).priceStatus = QStringLiteral("N");
            }
        }
        headers << QVariantList{rec, rrNumber, location, supplier, when, invoice, po ? po->number : QString(), QStringLiteral("PU"),
                                when.addDays(-1), po ? QVariant(po->date) : nothing(), po ? po->riv : QString(),
                                po && !po->riv.isEmpty() ? QVariant(po->date.addDays(-2)) : nothing(), QStringLiteral("PURCH01"),
                                QString(), pu == 2 ? 1 : 0, 0, po ? po->record : 0, pu, QStringLiteral("DR-%1").arg(700 + rec), when,
                                supplierTerms.value(supplier), 0, QStringLiteral("RECV01"), 0, money(total),
                                post ? QVariant(QStringLiteral("P")) : nothing(), post ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                post ? QVariant(when.addSecs(3600)) : nothing()};
        if (post && po && rec <= 2)
            payments << QVariantList{rec, invoice + QStringLiteral(" ") + when.date().toString(QStringLiteral("MM/dd/yyyy")), rrNumber,
                                     po->number, QStringLiteral("N/A"), money(total), QStringLiteral("ACCT01")};
        return rec;
    };
    report(&orders[0], orders[0].location, orders[0].supplier, 1, 12, true, false, {});
    report(&orders[1], orders[1].location, orders[1].supplier, 1, 28, true, false, {});
    report(&orders[2], orders[2].location, orders[2].supplier, 1, 48, true, true, {});
    report(&orders[3], orders[3].location, orders[3].supplier, 1, 75, false, false, {});
    report(nullptr, QStringLiteral("1"), QStringLiteral("4"), 2, 90, true, false, itemsStockedAt(QStringLiteral("1"), 2, 150, true));
    report(nullptr, homeOf(QStringLiteral("2")), QStringLiteral("2"), 4, 117, false, false,
           itemsStockedAt(homeOf(QStringLiteral("2")), 2, 33, false));

    // A return to the supplier of the first order, posted, numbered by the credit-memo series.
    {
        const int rec = ++record;
        const QDateTime when = at(100, 15);
        const QString memo = QString::number(++lastCreditMemo);
        const PoLine& l = orders[0].lines.first();
        const Item& it = itemList[size_t(l.itemIndex)];
        lines << QVariantList{rec, it.id, 1.0, money(l.unitCost), it.packing, QStringLiteral("L%1%2").arg(it.id).arg(1), 0.0, 0.0, 0.0,
                              nothing(), money(l.unitCost), 0.0, 0.0, money(l.unitCost), 12.0, 0, 0, 1, orders[0].record, 0, 0,
                              QStringLiteral("Y"), money(l.unitCost), 0, money(Currency()), orders[0].number, 0, QStringLiteral("Y"),
                              QString(), QString(), money(l.unitCost), money(l.unitCost), QString()};
        headers << QVariantList{rec, QString::number(++lastRRNumber), orders[0].location, orders[0].supplier, when, memo, orders[0].number,
                                QStringLiteral("RS"), when, nothing(), QString(), nothing(), QStringLiteral("RECV01"),
                                QStringLiteral("DAMAGED IN TRANSIT"), 0, 0, orders[0].record, 1, QString(), nothing(), supplierTerms.value(orders[0].supplier),
                                0, QStringLiteral("RECV01"), 0, money(l.unitCost), QStringLiteral("P"),
                                QStringLiteral("SUPV01"), when.addSecs(1800)};
        lastRRAtLocation[orders[0].location] = std::max(lastRRAtLocation.value(orders[0].location), lastRRNumber);
        Move m;
        m.when = when.addSecs(1800);
        m.location = orders[0].location;
        m.item = it.id;
        m.code = QStringLiteral("RS");
        m.ref = memo;
        m.target = orders[0].supplier;
        m.user = QStringLiteral("RECV01");
        m.quantity = 1;   // one pack back
        m.netCost = l.unitCost;
        m.amount = l.unitCost;
        m.rrRecord = rec;
        move(m);
    }
    // Order status of the lines served.
    for (int o = 0; o < 3; ++o)
        for (const PoLine& l : orders[o].lines) {
            const double received = o == 2 ? std::floor(l.quantity / 2) : l.quantity;
            c.exec(QStringLiteral("UPDATE tbInvPODetails SET QuantityRecv = :r, BackOrder = :b WHERE SequenceNumber = :s"),
                   {{QStringLiteral("r"), received}, {QStringLiteral("b"), l.quantity - received}, {QStringLiteral("s"), l.sequence}});
        }
    c.exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'X' WHERE RecordNumber = :r"), {{QStringLiteral("r"), orders[3].record}});

    put(c, QStringLiteral("tbInvRRHeader"),
        "RecordNumber, RRNumber, LocationID, SupplierID, TransDate, TransNum, PONumber, SummaryCode, InvoiceDate, PODate, RIVNumber, "
        "RIVDate, RequisitionerUserID, Remarks, EmergencyPurchase, CorrectionEntry, PORecordNumber, PU_ID, DeliveryNum, DeliveryDate, "
        "TermsID, OldRecordNumber, Purchaser, MultiPORecNum, InvoiceAmount, Status, validateBy, PostingDate",
        headers);
    put(c, QStringLiteral("tbInvRRDetails"),
        "RecordNumber, ItemID, Quantity, ListCost, Packing, LotNumber, Discount, Deal1, Deal2, ExpirationDate, NetCost, QtyOrdered, "
        "BackOrder, TotalNetCost, VAT, FreeGoods, Donation, Regular, PORecordNumber, isADS, isTrans, VatInclusive, AverageCost, "
        "POSequenceNumber, AddDiscount, PONumber, isConvertKit, isUpdateAllLoc, PriceStatus, TargetLocation, TotalGrossAmount, "
        "GrossAmount, dRIVNumber",
        lines);

    // Payment requests: one posted, one open.
    put(c, QStringLiteral("tbInvReqPaymentHeader"),
        "RecordNumber, Payee, TinNumber, AmountDue, DatePrepared, DueDate, SpecialInstructiions, RequestedBy, RecommendedBy, "
        "ApprovedBy, RecievedBy, RFPNumber, SupplierID, Status",
        {{1, QString::fromLatin1(kSuppliers[0].name), QStringLiteral("101-203-000"), payments.isEmpty() ? QVariant() : payments[0][5],
          at(30).date(), at(60).date(), QStringLiteral("PAY BY CHECK"), QStringLiteral("ACCT01"), QStringLiteral("SUPV01"),
          QStringLiteral("SUPV01"), QStringLiteral("ACCT01"), QStringLiteral("RFP-0001"), orders[0].supplier, QStringLiteral("P")},
         {2, QString::fromLatin1(kSuppliers[2].name), QStringLiteral("103-209-000"), payments.size() < 2 ? QVariant() : payments[1][5],
          at(45).date(), at(105).date(), QString(), QStringLiteral("ACCT01"), QString(), QString(), QString(), QStringLiteral("RFP-0002"),
          orders[1].supplier, nothing()}});
    Values paymentLines;
    for (int i = 0; i < payments.size(); ++i) {
        QVariantList row = payments[i];
        row[0] = i + 1;
        paymentLines << row;
    }
    put(c, QStringLiteral("tbInvReqPaymentDetails"), "RecordNumber, Invoice, RRNumber, PONumber, CBPNumber, Amount, UserID", paymentLines);
}

void Sample::withdrawals()
{
    struct Def { const char* from; const char* to; int day; const char* state; int fromItem; int lines; };
    // state: P posted, V verified, O open, R open from an inventory request, C open correction entry
    const Def defs[] = {
        {"1", "19", 15, "P", 0, 6}, {"1", "20", 35, "P", 30, 5}, {"2", "5", 55, "P", 11, 4},
        {"1", "3", 85, "P", 60, 3}, {"1", "19", 105, "V", 90, 4}, {"1", "20", 114, "R", 120, 3},
        {"2", "4", 117, "O", 21, 3}, {"1", "19", 108, "C", 0, 2},
    };
    Values headers, lines, transfers, requests;
    for (const Def& d : defs) {
        const QString from = homeOf(QString::fromLatin1(d.from));
        const QString to = QString::fromLatin1(d.to);
        if (!hasLocation(to)) continue;
        const int record = ++lastWDRecord;
        const QString state = QString::fromLatin1(d.state);
        const QDateTime when = at(d.day, 8);
        const bool posted = state == QLatin1String("P");
        QString number = QStringLiteral("New");
        if (posted || state == QLatin1String("V")) {
            number = QString::number(record);   // the withdrawal series, as the program numbers
            lastWDAtLocation[from] = record;
        }
        const bool correction = state == QLatin1String("C");
        const QString request = state == QLatin1String("R") ? QStringLiteral("IR-0001") : QString();
        headers << QVariantList{record, number, when, posted ? QVariant(when.addSecs(7200)) : nothing(), from, to, correction ? 1 : 0,
                                request.isEmpty() ? QString() : QStringLiteral("RQ-1"), request, QString(), posted ? QVariant(QStringLiteral("P")) : nothing(),
                                posted || state == QLatin1String("V") ? QVariant(QStringLiteral("SUPV01")) : nothing(),
                                posted ? QVariant(QStringLiteral("STORE01")) : nothing(),
                                correction ? QVariant(QStringLiteral("SUPV01")) : nothing(), correction ? QVariant(when) : nothing()};
        const bool drugs = from == QLatin1String("1");
        QList<int> picked;
        for (int i : itemsStockedAt(from, d.lines * 3, d.fromItem, drugs)) {
            if (picked.size() >= d.lines) break;
            if (stockAt(to, itemList[size_t(i)].id) || !drugs) picked << i;
        }
        bool first = true;
        for (int i : picked) {
            const Item& it = itemList[size_t(i)];
            Stock& source = *stockAt(from, it.id);
            const double qty = std::max(1.0, std::floor(source.opening / 10));
            const bool converting = state == QLatin1String("O") && first;
            lines << QVariantList{record, it.id, correction ? -qty : qty, money(source.averageCost), QStringLiteral("Y"), 0, source.expiry,
                                  converting ? 1 : 0, 0, money(source.averageCost)};
            if (converting && picked.size() > 1) {
                const Item& into = itemList[size_t(picked.last())];
                transfers << QVariantList{record, it.id, into.id, from, to, number, when, qty, qty, money(source.averageCost),
                                          money(source.averageCost), money(Currency::fromDouble(it.listCost).rounded(4)),
                                          money(Currency::fromDouble(into.listCost).rounded(4)), QStringLiteral("STORE01")};
            }
            if (state == QLatin1String("R"))
                requests << QVariantList{request, it.id, from, to, when.addDays(-1), QStringLiteral("RQ-1"), qty, 0, 0,
                                         QStringLiteral("PHARM01"), QStringLiteral("SUPV01"), QStringLiteral("P"), when, QStringLiteral("STORE01")};
            first = false;
            if (!posted) continue;
            ensureStock(to, i);
            Move out;
            out.when = when.addSecs(7200);
            out.location = from;
            out.item = it.id;
            out.code = QStringLiteral("WD");
            out.ref = number;
            out.target = to;
            out.user = QStringLiteral("STORE01");
            out.quantity = qty;
            out.netCost = source.averageCost;
            out.averageCost = source.averageCost;
            move(out);
            Move in = out;
            in.location = to;
            in.code = QStringLiteral("RT");
            in.target = from;
            move(in);
        }
    }
    // Pending requests and a return, verified, for the request pickers and the alerts. A request's
    // LocationID is the location that gives the stock (the transfer's source), so its items are
    // ones that location holds enough of.
    const auto heldAt = [this](const QString& location, int wanted, int from, double quantity) {
        QList<int> out;
        for (int i : itemsStockedAt(location, wanted * 4, from, false))
            if (out.size() < wanted && stockAt(location, itemList[size_t(i)].id)->opening >= quantity * 4) out << i;
        return out;
    };
    if (hasLocation(QStringLiteral("3")))
        for (int i : heldAt(QStringLiteral("3"), 3, 170, 5))
            requests << QVariantList{QStringLiteral("IR-0002"), itemList[size_t(i)].id, QStringLiteral("3"), QStringLiteral("1"),
                                     daysAgo(1), QStringLiteral("RQ-2"), 5.0, 0, 0, QStringLiteral("STORE01"), QStringLiteral("SUPV01"),
                                     nothing(), nothing(), nothing()};
    if (hasLocation(QStringLiteral("5")))
        for (int i : heldAt(QStringLiteral("5"), 2, 44, 2))
            requests << QVariantList{QStringLiteral("IR-0003"), itemList[size_t(i)].id, QStringLiteral("5"), homeOf(QStringLiteral("2")),
                                     daysAgo(2), QStringLiteral("RQ-3"), 2.0, 1, 0, QStringLiteral("STORE01"), QStringLiteral("SUPV01"),
                                     nothing(), nothing(), nothing()};
    put(c, QStringLiteral("tbInvWithdrawHeader"),
        "RecordNumber, TransNum, TransDate, PostingDate, LocationID, TargetLocationID, CorrectionEntry, RequestNumber, IRDocNum, "
        "Remarks, Status, VerifiedBy, ReleasedBy, ApprovedBy, ApprovedDate",
        headers);
    put(c, QStringLiteral("tbInvWithdrawDetails"),
        "RecordNumber, ItemID, Quantity, UnitCost, ForRetail, isADS, ExpiryDate, isTrans, isTransKit, AverageCost", lines);
    put(c, QStringLiteral("tbInvWDItemTransfer"),
        "RecordNumber, SourceItem, ReceivingItem, SourceLocation, TargetLocationID, DocumentNo, TransDate, QtyTransferred, "
        "QtyReceived, AveCostSource, AveCostRec, ListCostSource, ListCostRec, UserID",
        transfers);
    put(c, QStringLiteral("tbInvWithdrawRequest"),
        "DocumentNumber, ItemID, LocationID, TargetLocationID, TransDate, RequestNumber, Quantity, isReturn, CorrectionEntry, "
        "RequestedBy, Verifiedby, Status, ProcessDate, ProcessBy",
        requests);
}

void Sample::requestsAndPlans()
{
    // Request orders of the pharmacies: taken into a requisition, released, not yet released, deleted.
    struct Ro { const char* number; const char* target; int day; int posted; const char* status; int type; int from; };
    const Ro ros[] = {{"RO-0001", "19", 100, 1, "P", 0, 5}, {"RO-0002", "20", 113, 1, "", 0, 25},
                      {"RO-0003", "19", 118, 0, "", 3, 45}, {"RO-0004", "20", 96, 0, "D", 1, 65}};
    Values rows, takenLines;
    for (const Ro& r : ros) {
        if (!hasLocation(QString::fromLatin1(r.target))) continue;
        for (int i : itemsStockedAt(QStringLiteral("1"), 3, r.from, true)) {
            const Item& it = itemList[size_t(i)];
            const double qty = double(rng.between(2, 20));
            // The request order taken into a requisition: that requisition's line, posted.
            if (QLatin1String(r.status) == QLatin1String("P")) {
                const Stock* s = stockAt(QStringLiteral("1"), it.id);
                takenLines << QVariantList{lastRIV + 1, it.id, s ? s->opening : 0.0, qty, it.uom, s ? s->consumption : 0.0,
                                           stamp(start, QTime(0, 0)), 0.0, money(Currency::fromDouble(it.listCost).rounded(4)),
                                           0, it.name, it.glCode, 1.0, 1.0, it.packing, QString(), QStringLiteral("N"),
                                           QString::fromLatin1(r.number), QString::fromLatin1(r.target)};
            }
            const Currency cost = Currency::fromDouble(it.listCost).rounded(4);
            const bool deleted = QLatin1String(r.status) == QLatin1String("D");
            rows << QVariantList{QString::fromLatin1(r.number), it.id, QStringLiteral("1"), QString::fromLatin1(r.target), at(r.day, 13), qty,
                                 money(cost), money(cost * qty), r.posted, *r.status ? QVariant(QString::fromLatin1(r.status)) : nothing(), r.type,
                                 deleted ? QVariant(at(r.day + 1)) : nothing(), deleted ? QVariant(QStringLiteral("PURCH01")) : nothing(),
                                 QStringLiteral("FOR THE WARD STOCK"), QLatin1String(r.status) == QLatin1String("P") ? QVariant(qty) : nothing()};
        }
    }
    put(c, QStringLiteral("tbInvRequestOrder"),
        "DocumentNumber, ItemID, LocationID, TargetLocationID, TransDate, Qty, UnitCost, TotalCost, isPosted, status, ReqType, "
        "ProcessDate, ProcessBy, Remarks, ApprovedQty",
        rows);
    if (!takenLines.isEmpty()) {
        const int record = ++lastRIV;
        const QDateTime when = at(101, 9);
        put(c, QStringLiteral("tbInvRIVHeader"),
            "RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, Requisitioner, userid, orderStatus, isEP, Approvedby, ApprovedDate, "
            "PreparedBy, CheckedBy, ReqLocID",
            {{record, QString::number(record), when, QStringLiteral("1"), QStringLiteral("FOR THE WARD STOCK"), QStringLiteral("PURCH01"),
              QStringLiteral("PURCH01"), QStringLiteral("P"), 0, QStringLiteral("SUPV01"), when.addSecs(3600), QStringLiteral("PURCH01"),
              QStringLiteral("STORE01"), takenLines.first().last()}});
        put(c, QStringLiteral("tbInvRIVDetails"),
            "RecordNumber, ItemID, OnHand, Qty, UOM, AMC, LastDeliveryDate, LastDeliveryQty, UnitCost, bitGeneric, GenericName, GLCode, "
            "DT, SSL, Packing, Remarks, VatInclusive, DocNum, TLocID",
            takenLines);
    }

    // Procurement plans of this year: the warehouse's posted, the supply room's open.
    Values headers, details;
    const QString places[] = {QStringLiteral("1"), homeOf(QStringLiteral("2"))};
    for (int p = 0; p < 2; ++p) {
        Currency grand;
        for (int i : itemsStockedAt(places[p], 6, 13 + p * 50, p == 0)) {
            const Item& it = itemList[size_t(i)];
            const Currency cost = Currency::fromDouble(it.listCost).rounded(2);
            double q[4];
            Currency costs[4];
            double total = 0;
            for (int k = 0; k < 4; ++k) {
                q[k] = double(rng.between(5, 40));
                costs[k] = cost * q[k];
                total += q[k];
            }
            grand += cost * total;
            details << QVariantList{p + 1, it.id, money(cost), total, total, money(cost * total), q[0], q[1], q[2], q[3], money(costs[0]),
                                    money(costs[1]), money(costs[2]), money(costs[3]), QStringLiteral("PUBLIC BIDDING"),
                                    QStringLiteral("GENERAL FUND")};
        }
        headers << QVariantList{p + 1, places[p], stamp(QDate(today.year(), 1, 15), QTime(9, 0)), QStringLiteral("PURCH01"),
                                money(grand), p, p == 0 ? QVariant(QStringLiteral("P")) : nothing()};
    }
    put(c, QStringLiteral("tbInvAPPHeader"), "RecordNumber, LocationID, TransDate, UserID, GrandTotal, isSupplementary, Status", headers);
    put(c, QStringLiteral("tbInvAPPDetails"),
        "RecordNumber, ItemID, ListCost, Quantity, forOrder, TotalCost, First_qty, Second_qty, Third_qty, Fourth_qty, First_Cost, "
        "Second_Cost, Third_Cost, Fourth_Cost, ProcMethod, SrcofFunding",
        details);
}

void Sample::counts()
{
    // A count at the main pharmacy two weeks ago, with its adjustment rows.
    const QString pharmacy = QStringLiteral("19");
    for (int i : itemsStockedAt(pharmacy, 3, 9, true)) {
        const Item& it = itemList[size_t(i)];
        Move m;
        m.when = daysAgo(14, 16);
        m.location = pharmacy;
        m.item = it.id;
        m.code = QStringLiteral("AD");
        m.ref = QStringLiteral("PC-0001");
        m.user = QStringLiteral("PHARM01");
        m.quantity = -1;   // set when the moves are applied: the count is the stock less two
        m.listCost = it.listCost;
        move(m);
    }
    // Random count lists: the first printed, the second pending.
    Values rows;
    for (int list = 0; list < 2; ++list)
        for (int i : itemsStockedAt(QStringLiteral("1"), 20, 3 + list * 40, list == 0)) {
            const Item& it = itemList[size_t(i)];
            const Stock* s = stockAt(QStringLiteral("1"), it.id);
            rows << QVariantList{list, it.id, it.name, it.desc, s->opening, list == 0 ? QVariant(s->opening) : QVariant(0.0), list, list == 0 ? 1 : 0};
        }
    put(c, QStringLiteral("tbInvPhysicalCountHistory"), "TransNum, ItemID, ItemName, ItemDesc, OnHand, PhysicalCount, ListType, IsPrinted", rows);
}

void Sample::documents()
{
    requisitions();
    purchaseOrders();
    receiving();
    withdrawals();
    requestsAndPlans();
    counts();
}

// Applies the movements in date order by the stock service's rule, keeping stock on hand and the
// stock card in step, then writes stock, stock card and adjustments.
void Sample::writeStock()
{
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        return a.when != b.when ? a.when < b.when : a.order < b.order;
    });
    Values card, openings, adjustments;
    const QDateTime opening = stamp(start, QTime(7, 0));
    openings.reserve(qsizetype(stockList.size()));
    adjustments.reserve(qsizetype(stockList.size()));
    auto apply = [](Stock& s, const QString& code, const QDateTime& when, double quantity) {
        stock::Position p{s.onHand, 0, s.lastCount};
        stock::Movement m;
        m.code = code;
        m.date = when;
        m.quantity = quantity;
        const double balance = stock::applyMovement(p, m);
        s.onHand = p.onHand;
        s.lastCount = p.lastCount;
        return balance;
    };
    for (Stock& s : stockList) {
        if (!s.counted) continue;
        const Item& it = itemList[size_t(s.itemIndex)];
        const QString ref = QStringLiteral("BEG-") + s.location;
        const QString user = QStringLiteral("STORE01");
        s.onHand = 0;
        s.lastCount = QDateTime();
        const double balance = apply(s, QStringLiteral("AD"), opening, s.opening);
        openings << QVariantList{s.location, s.item, opening, QStringLiteral("AD"), ref, QStringLiteral("P"), s.opening, balance, user,
                                 s.expiry, it.listCost, money(s.averageCost)};
        adjustments << QVariantList{s.location, s.item, ref, opening, 0.0, s.opening, money(s.averageCost), opening, user, s.expiry,
                                    QStringLiteral("BEGINNING BALANCE")};
    }
    for (Move& m : moves) {
        Stock* s = stockAt(m.location, m.item);
        if (!s) continue;
        Item& it = itemList[size_t(s->itemIndex)];
        if (m.code == QLatin1String("AD")) {
            const double old = s->onHand;
            if (m.quantity < 0) m.quantity = std::max(0.0, s->onHand - 2);
            m.averageCost = s->averageCost;
            adjustments << QVariantList{m.location, m.item, m.ref, m.when, old, m.quantity, money(s->averageCost), m.when, m.user,
                                        m.consumption.isValid() ? QVariant(m.consumption) : nothing(), QStringLiteral("PHYSICAL COUNT VARIANCE")};
            s->counted = true;
            s->lastCounted = m.quantity;
        } else if (m.code == QLatin1String("PU")) {
            // Weighted mean of the stock on hand and the delivery, per pack.
            const double packs = s->onHand + m.quantity;
            if (packs > 0)
                s->averageCost = ((s->averageCost * std::max(0.0, s->onHand)) + (m.netCost * m.quantity)) / packs;
            s->averageCost = s->averageCost.rounded(4);
            it.averageCost = s->averageCost;
            m.averageCost = s->averageCost;
        }
        const double balance = apply(*s, m.code, m.when, m.quantity);
        card << QVariantList{m.location, m.item, m.when, m.code, m.ref, QStringLiteral("P"), m.quantity, balance,
                             m.target.isEmpty() ? QVariant() : QVariant(m.target), m.user, money(m.netCost), money(m.amount),
                             money(m.averageCost), m.listCost, m.packing > 0 ? QVariant(m.packing) : nothing(),
                             m.lot.isEmpty() ? QVariant() : QVariant(m.lot), m.consumption.isValid() ? QVariant(m.consumption) : nothing(),
                             m.rrRecord};
    }

    Values masters;
    masters.reserve(qsizetype(itemList.size()));
    for (const Item& it : itemList) {
        masters << QVariantList{it.id, it.name, it.desc, it.brand, it.supplier, it.maker, it.drug ? QVariant(it.generic) : nothing(),
                                QString::number(it.classification), it.drug ? QStringLiteral("1") : QStringLiteral("2"),
                                QString::number(it.subClass), it.antibiotic ? QVariant(QString::number(it.antibiotic)) : nothing(),
                                it.antimicrobial ? QVariant(it.antimicrobial) : nothing(), it.kit ? QVariant(QString::number(it.kit)) : QVariant(QString()),
                                QString::number(it.prescription), it.uom, it.group ? QVariant(it.group) : nothing(), it.markupIn, it.markupOut, 1.0,
                                it.listCost, money(it.averageCost), money(it.averageCost), money(Currency()), money(Currency()), money(Currency()),
                                it.status, it.packing, it.barcode, QStringLiteral("0"), it.drug ? QStringLiteral("1") : QStringLiteral("N"),
                                it.drug ? QStringLiteral("A") : QString(), 1, it.drug ? QStringLiteral("O") : QStringLiteral("X"), it.drug ? 1 : 0,
                                it.drug ? 1 : 0, it.glCode, it.highAlert ? 1 : 0, it.refrigerated ? 1 : 0, it.drug ? QVariant(it.desc.section(QLatin1Char(' '), -1)) : nothing(),
                                it.drug ? 1 : 0, 0, 0, 0, 0, 12.0};
    }
    put(c, QStringLiteral("tbInvMaster"),
        "ItemID, ItemName, ItemDesc, BrandName, SupplierID, ManufacturerID, GenericID, ItemClassificationID, ItemCategory, SubClass, "
        "AntibioticClassID, AntimicrobialClassID, KitID, PrescriptionID, UnitOfMeasureID, GroupCode, MarkupIn, MarkupOut, DownTime, "
        "ListCost, AverageCost, NetCost, FixedPrice, FixedCharge, FixedEmp, ItemStatus, Packing, BarCode, OldItemID, MedicareType, "
        "MedicareCategory, IncludeInStatement, OralInject, WithLOTNumber, IsSeniorDiscounted, GLCode, isHighAlert, isRefrigerated, "
        "PharmaForm, PNF, isRetail, ExcludeInAutoMarkup, Unrestricted, isVATExempt, VAT",
        masters);

    Values stockRows;
    stockRows.reserve(qsizetype(stockList.size()));
    for (const Stock& s : stockList) {
        const Item& it = itemList[size_t(s.itemIndex)];
        stockRows << QVariantList{s.location, s.item, it.markupIn, it.markupOut, money(sellingPrice(s.averageCost, it.markupIn)),
                                  money(sellingPrice(s.averageCost, it.markupOut)), money(s.averageCost), s.minLevel, s.consumption, s.status,
                                  it.glCode, it.drug ? 0 : 1, s.maxLevel, s.onHand, s.lastCount.isValid() ? QVariant(s.lastCount) : nothing(),
                                  s.lastCount.isValid() ? QVariant(s.lastCounted) : nothing(), s.expiry, s.priceStatus.isEmpty() ? QVariant() : QVariant(s.priceStatus),
                                  s.priceStatus.isEmpty() ? QVariant() : QVariant(s.priceStatus)};
    }
    put(c, QStringLiteral("tbInvent"),
        "LocationID, ItemID, Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, AverageCost, MinStockLevel, AveConsumption, "
        "ItemStatus, GLCode, WithVAT, MaxStockLevel, OnHand, LastInventoryCount, ManualCount, ExpiryDate, PriceStatusIn, PriceStatusOut",
        stockRows);
    put(c, QStringLiteral("tbInvStockCard"),
        "LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, UserID, Consumption_Date, ListCost, AverageCost",
        openings);
    put(c, QStringLiteral("tbInvStockCard"),
        "LocationID, ItemID, TransDate, SummaryCode, RefNum, ItemType, Quantity, Balance, TargetLocationID, UserID, NetCost, Amount, "
        "AverageCost, ListCost, Packing, LotNumber, Consumption_Date, RRecordNumber",
        card);
    put(c, QStringLiteral("tbInvAdjustment"),
        "LocationID, ItemID, TransNum, TransDate, OldBalance, NewBalance, AverageCost, CorrectionDate, UserID, ExpiryDate, Purpose",
        adjustments);
}

void Sample::pricing()
{
    put(c, QStringLiteral("BUILD_FILE.TbCoRoomClass"), "RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp",
        {{QStringLiteral("1"), QStringLiteral("WARD"), 20.0, 25.0}, {QStringLiteral("2"), QStringLiteral("SEMI-PRIVATE"), 30.0, 35.0},
         {QStringLiteral("3"), QStringLiteral("PRIVATE"), 40.0, 45.0}, {QStringLiteral("4"), QStringLiteral("SUITE"), 50.0, 55.0},
         {QStringLiteral("5"), QStringLiteral("INTENSIVE CARE"), 35.0, 40.0}});
    Values logs;
    for (int r = 1; r <= 5; ++r)
        logs << QVariantList{QString::number(r), QStringLiteral("ROOM CLASS %1").arg(r), 10.0 + r * 10, 15.0 + r * 10, QStringLiteral("ADMIN"), at(2)};
    put(c, QStringLiteral("TbCoRoomClass_Logs"), "RoomClassID, RoomClass, RoomRateMarkUp, HMORoomRateMarkUp, UserID, TransDate", logs);

    // Cost ranges that do not overlap, with their mark-ups per room class.
    for (const char* suffix : {"", "PH"}) {
        const QString s = QString::fromLatin1(suffix);
        put(c, QStringLiteral("tbinvPriceRange") + s, "Min, Max",
            {{money(Currency(0)), money(Currency::fromString(QStringLiteral("99.99")))},
             {money(Currency(100)), money(Currency::fromString(QStringLiteral("499.99")))},
             {money(Currency(500)), money(Currency(999999))}});
        QList<int> ids;
        for (const db::Row& r : c.rows(QStringLiteral("SELECT PriceID FROM tbinvPriceRange%1 ORDER BY Min").arg(s)))
            ids << r.integer(QStringLiteral("PriceID"));
        Values rates, rateLogs;
        for (int p = 1; p <= int(ids.size()); ++p)
            for (int r = 1; r <= 5; ++r) {
                const double m1 = (s.isEmpty() ? 40.0 : 35.0) - p * 8 + r * 5;
                const double m2 = p == 1 ? 5.0 : 0.0;
                rates << QVariantList{ids[p - 1], QString::number(r), m1, m2};
                rateLogs << QVariantList{ids[p - 1], QString::number(r), m1, QStringLiteral("ADMIN"), at(2), m2};
            }
        put(c, QStringLiteral("tbInvPriceRangeRate") + s, "PriceID, RoomClassID, RoomRateMarkUp, RoomRateMarkUp2", rates);
        put(c, QStringLiteral("tbInvPriceRangeRate") + s + QStringLiteral("_logs"),
            "PriceID, RoomClassID, RoomRateMarkUp, UserID, TransDate, RoomRateMarkUp2", rateLogs);
    }

    // Room-class prices of the main pharmacy's first items, with their log.
    Values social, socialHmo, socialLog, socialHmoLog;
    int done = 0;
    for (const Stock& st : stockList) {
        if (st.location != QLatin1String("19") || done >= 40) continue;
        ++done;
        const Item& it = itemList[size_t(st.itemIndex)];
        for (int r = 1; r <= 5; ++r) {
            const double rate = 10.0 + r * 10;
            const Currency price = sellingPrice(st.averageCost, rate);
            const Currency hmo = sellingPrice(st.averageCost, rate + 5);
            social << QVariantList{st.location, st.item, QString::number(r), it.listCost, money(st.averageCost), rate, 0.0, money(price), money(price)};
            socialLog << QVariantList{st.location, st.item, QString::number(r), it.listCost, money(st.averageCost), rate, 0.0, money(price),
                                      money(price), QStringLiteral("ADMIN"), at(3)};
            socialHmo << QVariantList{st.location, st.item, QString::number(r), it.listCost, money(st.averageCost), rate + 5, money(hmo), money(hmo)};
            socialHmoLog << QVariantList{st.location, st.item, QString::number(r), it.listCost, money(st.averageCost), rate + 5, money(hmo),
                                         money(hmo), QStringLiteral("ADMIN"), at(3)};
        }
    }
    put(c, QStringLiteral("tbInvSocialize"),
        "LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut", social);
    put(c, QStringLiteral("tbinvSocializePriceChangeLog"),
        "LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut, UserID, TransDate",
        socialLog);
    put(c, QStringLiteral("tbInvSocialize_HMO"),
        "LocationID, ItemID, RoomClassID, ListCost, AverageCost, HMORoomRate, SellingPriceIn, SellingPriceOut", socialHmo);
    put(c, QStringLiteral("tbinvSocializePriceChangeLog_HMO"),
        "LocationID, ItemID, RoomClassID, ListCost, AverageCost, HMORoomRate, SellingPriceIn, SellingPriceOut, UserID, TransDate",
        socialHmoLog);

    // Price updates waiting in the outbox ("Y" update, "D" delete) and changes already recorded.
    Values outbox, changes;
    int n = 0;
    for (const Stock& st : stockList) {
        if (st.priceStatus.isEmpty() || n >= 8) continue;
        const Item& it = itemList[size_t(st.itemIndex)];
        outbox << QVariantList{st.location, st.item, n == 7 ? QStringLiteral("D") : QStringLiteral("Y")};
        const Currency oldIn = sellingPrice(it.averageCost, it.markupIn), oldOut = sellingPrice(it.averageCost, it.markupOut);
        changes << QVariantList{st.location, st.item, QStringLiteral("I"), it.listCost, it.packing, money(st.averageCost), it.markupIn, it.markupOut,
                                money(oldIn), money(oldOut), money(sellingPrice(st.averageCost, it.markupIn)),
                                money(sellingPrice(st.averageCost, it.markupOut)), QStringLiteral("PHARM01"), daysAgo(20)};
        ++n;
    }
    put(c, QStringLiteral("tbInvUpdatePrice"), "LocationID, ItemID, UpdateType", outbox);
    put(c, QStringLiteral("tbInvChangePrice"),
        "LocationID, ItemID, PriceType, ListCost, Packing, AverageCost, Markup_In, Markup_Out, OldPriceIn, OldPriceOut, NewPriceIn, "
        "NewPriceOut, UserID, TransDate",
        changes);

    // Card-type discounts, active and inactive.
    Values discounts;
    int k = 0;
    for (const Item& it : itemList) {
        if (!it.drug || k >= 12) continue;
        discounts << QVariantList{1 + k % 3, it.id, 6.0, 20.0, 10.0, 30.0, money(Currency()), k % 5 == 4 ? 1 : 0};
        ++k;
    }
    put(c, QStringLiteral("tbPharmaDiscountedItems"), "CardTypeID, ItemID, TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice, Status",
        discounts);
}

void Sample::miscellany()
{
    // Kit components and child items.
    Values kitItems, children;
    QList<int> supplies;
    for (int i = 0; i < int(itemList.size()) && supplies.size() < 12; ++i)
        if (itemList[size_t(i)].classification == 2 && itemList[size_t(i)].status == 0) supplies << i;
    int kitNo = 0;
    for (const Item& it : itemList) {
        if (it.classification != 5 || supplies.isEmpty()) continue;
        for (int k = 0; k < 3; ++k) {
            const Item& part = itemList[size_t(supplies.at((kitNo * 3 + k) % supplies.size()))];
            if (part.id == it.id) continue;
            bool duplicate = false;
            for (const QVariantList& r : kitItems) duplicate |= r[0] == it.id && r[1] == part.id;
            if (!duplicate) kitItems << QVariantList{it.id, part.id, double(1 + k), k == 2 && kitNo % 2 ? 1 : 0, part.listCost, QStringLiteral("N")};
        }
        ++kitNo;
    }
    put(c, QStringLiteral("tbInvKitItems"), "KitID, ItemID, Quantity, Status, ListCost, ForRetail", kitItems);
    if (supplies.size() >= 4) {
        const QString home = homeOf(QStringLiteral("2"));
        children << QVariantList{home, itemList[size_t(supplies[0])].id, itemList[size_t(supplies[1])].id}
                 << QVariantList{home, itemList[size_t(supplies[0])].id, itemList[size_t(supplies[2])].id}
                 << QVariantList{QStringLiteral("3"), itemList[size_t(supplies[3])].id, itemList[size_t(supplies[1])].id};
        if (!hasLocation(QStringLiteral("3"))) children.removeLast();
        put(c, QStringLiteral("tbinvChildItems"), "Locationid, MotherItemId, ChildItemID", children);
        c.exec(QStringLiteral("UPDATE tbInvent SET TransCode = :t WHERE LocationID = :l AND ItemID = :i"),
               {{QStringLiteral("t"), itemList[size_t(supplies[1])].id}, {QStringLiteral("l"), home}, {QStringLiteral("i"), itemList[size_t(supplies[0])].id}});
    }

    // History of the item master: the first item's mark-up was changed twice.
    const Item& first = itemList.front();
    put(c, QStringLiteral("tbInvMaster_Log"), "UserID, TransDate, ItemID, ItemName, ItemDesc, MarkupIn, MarkupOut, ListCost, Packing, ItemStatus",
        {{QStringLiteral("PHARM01"), at(1), first.id, first.name, first.desc, 25.0, 20.0, first.listCost, first.packing, 0},
         {QStringLiteral("PHARM01"), at(2), first.id, first.name, first.desc, first.markupIn, first.markupOut, first.listCost, first.packing, 0}});

    // The user log, the last posted master list, the PO-number preview.
    Values log;
    const char* lines[][3] = {{"PURCH01", "Purchase Order", "Saved purchase order 1"}, {"RECV01", "Receiving", "Posted receiving report 1"},
                              {"STORE01", "Stock Transfer", "Posted stock transfer 1-1"}, {"PHARM01", "Item Master", "Changed the mark-up of item "},
                              {"SUPV01", "Requisition", "Verified requisition 6"}, {"ADMIN", "User Settings", "Loaded the sample hospital"}};
    int minute = 0;
    for (const auto& l : lines)
        log << QVariantList{QString::fromLatin1(l[0]), QString::fromLatin1(l[1]),
                            QString::fromLatin1(l[2]) + (QLatin1String(l[1]) == QLatin1String("Item Master") ? first.id : QString()),
                            daysAgo(3).addSecs(60 * ++minute)};
    put(c, QStringLiteral("tbInvUserLog"), "UserID, ModuleName, LogText, LogDate", log);
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    put(c, QStringLiteral("tbInvPostedMasterInventoryList"), "LocationID, StartDate, EndDate, UserID, PostedDate",
        {{QStringLiteral("1"), lastMonth, lastMonth.addMonths(1).addDays(-1), QStringLiteral("STORE01"), stamp(lastMonth.addMonths(1), QTime(17, 0))}});
    put(c, QStringLiteral("ponumnew"), "POYear, PONumber", {{today.year(), lastPO}});
}

void Sample::counters()
{
    setLastDocumentNumber(c, DocKind::Requisition, QString(), lastRIV);
    setLastDocumentNumber(c, DocKind::PurchaseOrder, QString(), lastPO);
    setLastDocumentNumber(c, DocKind::ReceivingReport, QString(), lastRRNumber);
    for (auto it = lastRRAtLocation.cbegin(); it != lastRRAtLocation.cend(); ++it)
        setLastDocumentNumber(c, DocKind::ReceivingReport, it.key(), it.value());
    setLastDocumentNumber(c, DocKind::CreditMemo, QString(), lastCreditMemo);
    setLastDocumentNumber(c, DocKind::Withdrawal, QString(), lastWDRecord);
    for (auto it = lastWDAtLocation.cbegin(); it != lastWDAtLocation.cend(); ++it)
        setLastDocumentNumber(c, DocKind::Withdrawal, it.key(), it.value());
}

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

} // namespace

QString demoOptionsProblem(const DemoOptions& o)
{
    if (o.items != 0 && (o.items < kDemoMinItems || o.items > kDemoMaxItems))
        return QStringLiteral("The demo takes %1 to %2 items (%3 given).").arg(kDemoMinItems).arg(kDemoMaxItems).arg(o.items);
    if (o.locations != 0 && (o.locations < kDemoMinLocations || o.locations > kDemoMaxLocations))
        return QStringLiteral("The demo takes %1 to %2 locations (%3 given).").arg(kDemoMinLocations).arg(kDemoMaxLocations).arg(o.locations);
    return {};
}

void loadDemoData(db::Connection& c, const DemoOptions& options)
{
    const QString problem = demoOptionsProblem(options);
    if (!problem.isEmpty()) throw AppError(vbObjectError + 1, kSource, problem);
    db::Transaction t(c);
    for (const char* table : {"tbHospitalInfo", "tbInvLocation", "tbInvMaster"})
        if (c.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt() > 0)
            throw AppError(vbObjectError + 2, kSource,
                           QStringLiteral("The database already holds a hospital, locations or items; the demo data goes into a new database."));
    const QDate today = options.asOf.isValid() ? options.asOf : QDate::currentDate();
    if (c.engine() == db::Engine::SQLite) c.exec(QStringLiteral("PRAGMA main.cache_size = -262144"));
    Sample(c, options, today).build();
    demoReceivingEntry(c, today);
    demoReceivingPosting(c, today);
    demoReturns(c, today);
    demoPayables(c);
    demoMovements(c, today);
    demoLedger(c);
    demoOrderPlanning(c, today);
    demoStockReports(c, today);
    demoDoh(c);
    updateStatistics(c);
    t.commit();
}

} // namespace server
