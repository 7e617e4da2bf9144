// The sample's items, its stock with the movements behind it, and its prices.
#include "server/DemoDataSample.h"
#include "db/Bulk.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/StockValue.h"

#include <algorithm>
#include <cmath>

namespace server::demodata {

namespace {

// The supplier and maker numbers in these two arrays are stored as they stand in an item's
// supplier and maker fields, so they must match ids that exist as suppliers and makers in the
// sample.
const char* const kDrugDistributors[] = {"1", "3", "4"};
const char* const kMakers[] = {"5", "6", "10", "11"};
// Indexed by the same number as kMakers, so a brand stem always goes with one maker: GREENFIELD
// with maker 5, HERITAGE with maker 10. Both arrays need four entries, because items() takes that
// index modulo 4.
const char* const kBrandStems[] = {"GREENFIELD", "NORTHSTAR", "HERITAGE", "EASTWOOD"};

// One row gives one generic and as many catalogue products as it has forms. The row's position is
// its identity: formulary() and items() both use the index plus one as the generic's id, so
// inserting a row in the middle renumbers all later generics and their GL codes.
struct GenericDef {
    const char* name;
    // Also indexes perClass in formulary(), so it must stay between 1 and 31.
    int drugClass;      // 1-based index into kDrugClasses
    int antibiotic;     // tbInvAntibioticClass, 0 none
    int antimicrobial;  // tbInvAntimicrobialClass, 0 none
    int prescription;   // 1 OTC, 2 Rx, 3 dangerous drug
    bool highAlert;
    bool refrigerated;
    // The last word of each entry is looked up in kForms to find unit, packing and cost. In
    // "250MG/5ML SUSPENSION" that word is SUSPENSION.
    const char* forms;  // "strength form|strength form"
};

// Rows of one class may stand anywhere, since formulary() counts within each class separately.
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

// What a dosage form fixes for every drug that comes in it. The cost range belongs to the form and
// not to the drug, so all tablets are priced between the same bounds.
struct FormDef {
    const char* word;
    int uom;       // tbInvUnitOfMeasure: the piece
    // Pieces in a pack. Item costs are for a pack, so this multiplies the piece cost: a tablet at
    // 0.80 with a packing of 100 gives an item cost of 80.00.
    int packing;
    int group;     // tbInvGroupType
    double lowCost, highCost;  // cost of one piece
};

// The first row is also the fallback for a form whose last word matches none of these, so its
// position matters.
const FormDef kForms[] = {
    {"TABLET", 1, 100, 1, 0.8, 35}, {"CAPSULE", 2, 100, 1, 1.5, 40}, {"SUSPENSION", 3, 1, 3, 45, 380},
    {"SYRUP", 3, 1, 3, 35, 160}, {"BOTTLE", 3, 12, 2, 38, 620}, {"SOLUTION", 3, 1, 4, 60, 180},
    {"VIAL", 4, 10, 2, 25, 1400}, {"AMPULE", 5, 10, 2, 8, 160}, {"NEBULE", 14, 30, 6, 12, 95},
    {"SACHET", 10, 50, 1, 4, 12},
};

// The counterpart of GenericDef and FormDef together: a supply carries its own unit, packing and
// cost range, and each of its variants becomes a product.
struct SupplyDef {
    const char* name;
    const char* variants;   // "a|b|c"
    // Decides more than the label: stock() picks the places that hold the item by it, items()
    // picks the supplier by it, and class 6 gets no opening stock at all.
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

} // namespace

// Writes the drug classes, the generics and the tree that joins them. Generic ids here are index
// plus one, the same rule items() follows when it fills an item's generic, so the two must change
// together.
void Sample::formulary()
{
    Values classes, generics, nodes;
    for (int i = 0; i < int(std::size(kDrugClasses)); ++i) {
        const QString key = QString::number(i + 1);
        classes << QVariantList{key, QString::fromLatin1(kDrugClasses[i]), key};
        // The "C" keeps a class's node id apart from a generic's, as both are numbered from 1:
        // class 1 is node C1 while generic 1 is node 1.
        nodes << QVariantList{QStringLiteral("C") + key, 1, key};
    }
    // Running number of generics within each class, indexed by the 1-based class, so element 0
    // stays unused.
    int perClass[32] = {};
    for (int g = 0; g < int(std::size(kGenerics)); ++g) {
        const GenericDef& d = kGenerics[g];
        const QString id = QString::number(g + 1);
        generics << QVariantList{id, QString::fromLatin1(d.name), QString::number(d.drugClass), QStringLiteral("0")};
        // The node key is the class and the generic's place in it. PARACETAMOL is the fourteenth
        // generic but the first of class 2, so its id is 14 and its key is 2.1.
        nodes << QVariantList{id, 2, QStringLiteral("%1.%2").arg(d.drugClass).arg(++perClass[d.drugClass])};
    }
    // One generic with status 1, where all the others have 0. It takes the next free id, gets no
    // tree node, and no item is made from it because items() reads kGenerics only.
    generics << QVariantList{QString::number(int(std::size(kGenerics)) + 1), QStringLiteral("CHLORAMPHENICOL"), QStringLiteral("1"), QStringLiteral("1")};
    put(c, QStringLiteral("tbforClassification"), "ClassificationID, ClassificationName, Node_Key", classes);
    put(c, QStringLiteral("tbForGeneric"), "GenericID, GenericName, ClassificationID, Status", generics);
    put(c, QStringLiteral("tbForNodes"), "Node_ID, Node_Type, Node_Key", nodes);
}

// The catalogue: one entry per product (generic and strength, or supply and size); items are made
// from it, once per maker.
void Sample::items()
{
    // An item without the fields that depend on its turn (id, maker, supplier, brand, cost,
    // barcode), with the cost range of one piece to draw from.
    struct Product { Item base; double low, high; };
    QList<Product> catalogue;
    for (int g = 0; g < int(std::size(kGenerics)); ++g) {
        const GenericDef& d = kGenerics[g];
        for (const QString& form : QString::fromLatin1(d.forms).split(QLatin1Char('|'))) {
            const QString word = form.section(QLatin1Char(' '), -1);
            // Starts at the first form, so an unknown last word is treated as TABLET and the
            // pointer is never null.
            const FormDef* f = &kForms[0];
            for (const FormDef& candidate : kForms)
                if (word == QLatin1String(candidate.word)) f = &candidate;
            Product p;
            p.base.name = QString::fromLatin1(d.name);
            p.base.desc = form;
            p.base.generic = QString::number(g + 1);
            // One GL code per generic, shared by all its strengths and forms: the three
            // AMOXICILLIN products are all GL-0001.
            p.base.glCode = QStringLiteral("GL-%1").arg(g + 1, 4, 10, QLatin1Char('0'));
            p.base.classification = 1;
            p.base.subClass = d.drugClass;
            p.base.uom = stockUnit(f->uom, f->packing);
            p.base.packing = f->packing;
            p.base.group = f->group;
            p.base.prescription = d.prescription;
            p.base.antibiotic = d.antibiotic;
            p.base.antimicrobial = d.antimicrobial;
            p.base.drug = true;
            p.base.highAlert = d.highAlert;
            p.base.refrigerated = d.refrigerated;
            // Unit 3 covers syrups, suspensions and solutions as well as bottles, so the infusion
            // bottles have to be recognised by the word. stock() sends injectables to two more
            // locations.
            p.base.injectable = f->uom == 4 || f->uom == 5 || word == QLatin1String("BOTTLE");
            p.low = f->lowCost;
            p.high = f->highCost;
            catalogue << p;
        }
    }
    // Supplies share one subclass, numbered just after the last drug class so that it cannot be
    // taken for one of them.
    const int deviceClass = int(std::size(kDrugClasses)) + 1;
    for (const SupplyDef& s : kSupplies) {
        int variant = 0;
        for (const QString& v : QString::fromLatin1(s.variants).split(QLatin1Char('|'))) {
            Product p;
            p.base.name = QString::fromLatin1(s.name);
            p.base.desc = v;
            // Numbered by the place in the whole catalogue, so each variant has its own code and
            // the numbers carry on from the drugs. With 82 drug products before it, the first
            // supply is GS-0083.
            p.base.glCode = QStringLiteral("GS-%1").arg(catalogue.size() + 1, 4, 10, QLatin1Char('0'));
            p.base.classification = s.classification;
            p.base.subClass = deviceClass;
            p.base.uom = stockUnit(s.uom, s.packing);
            p.base.packing = s.packing;
            p.base.group = s.group;
            // Kit numbers are 1 for the delivery kit, 2 for MINOR and 3 for IV. A new kit whose
            // name has neither start would also get 1. The class test comes first, so IV CANNULA
            // and IV INFUSION SET, which are class 2, get no kit number here.
            if (s.classification == 5) p.base.kit = 1 + (QString::fromLatin1(s.name).startsWith(QLatin1String("MINOR")) ? 1
                                                        : QString::fromLatin1(s.name).startsWith(QLatin1String("IV")) ? 2 : 0);
            p.low = s.lowCost;
            p.high = s.highCost;
            catalogue << p;
            ++variant;
        }
    }
    // A count of zero or less means the default of 300. The catalogue has 142 products, so 300
    // items are two full rounds and the first 16 products a third time; a count below 142 leaves
    // out the products at the end, supplies first.
    const int total = opt.items > 0 ? opt.items : 300;
    itemList.reserve(size_t(total));
    for (int k = 0; k < total; ++k) {
        const Product& p = catalogue.at(k % catalogue.size());
        // How many times the catalogue has been gone through. Each round offers the same product
        // again from another maker.
        const int round = k / int(catalogue.size());
        Item it = p.base;
        // Ids run without gaps from 1001 in list order, so an item's index in itemList is its id
        // less 1001.
        it.id = QString::number(1001 + k);
        // Adding the round is what changes the maker. With 142 products, k alone moves the index
        // by 2 each round and a product would meet only two makers; with the round it moves by 3,
        // so the first product gets indices 0, 3, 2 and 1 in its first four rounds.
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
        // After four rounds the makers repeat, so the description gets a number to keep the items
        // distinct: rounds 4 to 7 add (2), rounds 8 to 11 add (3).
        if (round >= 4) it.desc += QStringLiteral(" (%1)").arg(round / 4 + 1);
        // Cost of one piece within the product's range; the list cost is the price of a pack and
        // so is the average cost.
        const double piece = p.low + (p.high - p.low) * double(rng.below(10000)) / 10000.0;
        // The piece cost is rounded before it is multiplied, so the pack cost is an exact multiple
        // of it.
        const Currency pieceCost = moneyOf(piece, 2);
        it.averageCost = pieceCost * it.packing;
        // One item in seventeen has a list cost 3.125% above its average cost, kept to five
        // decimals. A piece at 1.23 in a pack of 100 gives 126.84375, while the average cost stays
        // 123.00. For the others the two costs start equal.
        it.listCost = k % 17 == 5 ? std::round(pieceCost.toDouble() * it.packing * 1.03125 * 100000.0) / 100000.0
                                  : (pieceCost * it.packing).toDouble();
        it.markupIn = it.drug ? (it.highAlert ? 20 : 30) : 15;
        it.markupOut = it.drug ? 25 : 12;
        // Thirteen digits: 48 and an eleven-digit number with leading zeros. For k = 1 the number
        // is 1000007919, giving 4801000007919. The step of 7919 keeps the codes distinct, and the
        // widening to 64 bits is made before the multiplication so that a large k cannot overflow.
        it.barcode = QStringLiteral("48%1").arg(1000000000LL + qint64(k) * 7919 % 1000000000LL, 11, 10, QLatin1Char('0'));
        // The 97th item and every 97th after it get status 1, and itemsStockedAt() passes over
        // these.
        it.status = (k % 97 == 96) ? 1 : 0;
        itemList.push_back(it);
    }
}

// Finds the row by the key "location|item" and returns null when the location does not hold the
// item. The pointer goes into stockList, so do not keep it across an ensureStock() call, which may
// append and move the rows.
Stock* Sample::stockAt(const QString& location, const QString& item)
{
    const auto it = stockIndex.constFind(location + QLatin1Char('|') + item);
    return it == stockIndex.constEnd() ? nullptr : &stockList[size_t(*it)];
}

// Returns the existing row unchanged, or appends one with the item's present average cost and a
// drawn expiry date. The reference is good only until the next row is appended. An opening
// quantity is not set here; stock() does that for the rows it makes.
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
    // The index is taken before the push, when the list's size is the position the new row will
    // have. Storing positions and not pointers keeps the index valid when the list grows.
    stockIndex.insert(location + QLatin1Char('|') + item.id, int(stockList.size()));
    stockList.push_back(s);
    return stockList.back();
}

// Opening stock: each item at its home store and at the places that use it, counted on the
// first day of the sample.
void Sample::stock()
{
    // Locations numbered above 20; the lower numbers are named one by one below. An id that is not
    // a number converts to 0 and is left out.
    QStringList generated;
    for (const QString& l : locationIds)
        if (l.toInt() > 20) generated << l;
    // Six places per item is an estimate to save regrowth and not a limit: an injectable drug can
    // reach more.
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
        // Up to a few extra places at random among the numbered locations. The test for empty is
        // needed because there would be nothing to draw from.
        if (!generated.isEmpty()) {
            const int extra = rng.below(3);
            for (int e = 0; e < extra; ++e) places << generated.at(rng.below(int(generated.size())));
        }
        // A place can come twice, from homeOf() or from the random draws. Without this the second
        // pass would find the same stock row and overwrite its opening and levels with new draws.
        places.removeDuplicates();
        for (const QString& loc : places) {
            // The places above are fixed numbers, and a sample need not contain them all.
            if (!hasLocation(loc)) continue;
            Stock& s = ensureStock(loc, i);
            const bool store = loc == QLatin1String("1") || loc == QLatin1String("2");
            // In packs: the stores hold 40 to 160, the places that use an item up to 12 of a small
            // pack and more of a large one.
            const int packs = store ? rng.between(40, 160) : rng.between(0, 12);
            // At a place that is not a store the count is multiplied by a tenth of the packing, in
            // whole numbers and at least 1. Eight drawn gives 80 for a packing of 100, but 8 for a
            // packing of 12.
            s.opening = store ? double(packs) : double(packs * std::max(1, it.packing / 10));
            // Some places are left with none on hand. This comes before the levels, so such a row
            // has a minimum of 0 and a maximum of 10, and itemsStockedAt() will not offer it.
            if (!store && rng.chance(10)) s.opening = 0;
            // The levels follow from the opening: 100 gives a minimum of 30, a maximum of 160 and
            // a consumption of 17.
            s.minLevel = std::round(s.opening * 0.3);
            s.maxLevel = std::round(s.opening * 1.5) + 10;
            s.consumption = std::round(s.opening / 6.0);
            if (rng.chance(5)) s.expiry = today.addDays(rng.between(5, 55));   // soon to expire
            s.status = rng.chance(2) ? 1 : 0;
            // Counted at the opening, before any movement (written by writeStock).
            s.counted = true;
            // The opening is put on hand already here so that the rows can be used before the
            // movements are applied; writeStock() clears it and counts it in again.
            s.onHand = s.opening;
            s.lastCount = stamp(start, QTime(7, 0));
            s.lastCounted = s.opening;
        }
    }
}

// Picks up to the wanted number of active items that opened with stock at the location, and may
// return fewer. The result depends only on the arguments and the lists, so different starting
// points give callers different items without a draw. The starting point must not be negative, as
// the remainder is used as an index.
QList<int> Sample::itemsStockedAt(const QString& location, int wanted, int from, bool drugsOnly)
{
    QList<int> out;
    const int n = int(itemList.size());
    for (int k = 0; k < n && out.size() < wanted; ++k) {
        // Steps of 7 spread the picks over the catalogue: from 10 in 300 items it tries 10, 17, 24
        // and so on, wrapping at the end. When the item count is a multiple of 7 the walk comes
        // back to the same indices, which the test for items already taken catches.
        const int i = (from + k * 7) % n;
        const Item& it = itemList[size_t(i)];
        if (drugsOnly && !it.drug) continue;
        if (it.status != 0 || out.contains(i)) continue;
        const Stock* s = stockAt(location, it.id);
        // Judged by the opening and not by what is on hand, so the answer stays the same while
        // movements are being made up.
        if (s && s->opening > 0) out << i;
    }
    return out;
}

// Applies the movements in date order by the stock service's rule, keeping stock on hand and the
// stock card in step, then writes stock, stock card and adjustments.
void Sample::writeStock()
{
    // The order field settles movements of the same moment, and the stable sort keeps the rest as
    // they were added. The costs depend on this order: a transfer's WD must come before its RT,
    // which takes over its cost, and every average builds on the one before it.
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        return a.when != b.when ? a.when < b.when : a.order < b.order;
    });
    Values card, openings, adjustments;
    const QDateTime opening = stamp(start, QTime(7, 0));
    openings.reserve(qsizetype(stockList.size()));
    adjustments.reserve(qsizetype(stockList.size()));
    // Carries a stock row through the service's own rule and takes back the quantity on hand and
    // the date of the last count. The returned balance goes on the card, so card and stock row
    // come from one calculation.
    auto apply = [](Stock& s, const QString& code, const QDateTime& when, double quantity) {
        stock::Position p{s.onHand, 0, s.lastCount, {}};
        stock::Movement m;
        m.code = code;
        m.date = when;
        m.quantity = quantity;
        const double balance = stock::applyMovement(p, m);
        s.onHand = p.onHand;
        s.lastCount = p.lastCount;
        return balance;
    };
    // Each counted row is taken back to nothing and its opening applied as a count, which makes
    // the beginning balance an ordinary AD row on the card with an adjustment from 0 to the
    // opening. All openings are done before the first movement.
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
    // Each row carries what the program's own posting of it writes, from the averages as they
    // stand at its date: a count the location's average and no cost of its own; a delivery its
    // line's net and amount, moving the location's average as a delivery does and the item
    // master's by the posting's formula; a transfer the source's average out and the same value in,
    // moving the target's average; a return to the supplier the location's average, which it
    // keeps. A posted receiving line holds the master's average after it, a return's line the one
    // its entry showed (the item master's).
    QHash<QString, std::pair<Currency, Currency>> sent;   // a transfer's line: unit cost and amount
    Values postedLines, transferLines;
    // Each movement settles its costs first and changes the quantity on hand last, because the
    // averages need the quantity before the movement. The results are written back into the moves.
    // A code without a branch below keeps the costs it came with and leaves the averages alone.
    for (Move& m : moves) {
        Stock* s = stockAt(m.location, m.item);
        // Without a stock row there is nothing to move, so the movement gets no card row either.
        if (!s) continue;
        Item& it = itemList[size_t(s->itemIndex)];
        QVariant netCost = money(m.netCost), amount = money(m.amount);
        if (m.code == QLatin1String("AD")) {
            const double old = s->onHand;
            // The quantity of a count is the new balance and not a difference. A negative one asks
            // for a count two short of what is on hand, which is known only now: 15 on hand
            // becomes 13, and 1 becomes 0.
            if (m.quantity < 0) m.quantity = std::max(0.0, s->onHand - 2);
            m.averageCost = s->averageCost;
            netCost = amount = nothing();
            adjustments << QVariantList{m.location, m.item, m.ref, m.when, old, m.quantity, money(it.averageCost), m.when, m.user,
                                        m.consumption.isValid() ? QVariant(m.consumption) : nothing(), QStringLiteral("PHYSICAL COUNT VARIANCE")};
            s->counted = true;
            s->lastCounted = m.quantity;
        } else if (m.code == QLatin1String("PU")) {
            // Both averages are worked out from the quantity at this location before the delivery
            // is added, so they must stay ahead of the apply() call below. The master's average is
            // shared by all locations of the item, while the other belongs to this row alone.
            it.averageCost = rrcosting::movingAverage(s->onHand, it.averageCost, m.quantity, m.amount);
            s->averageCost = stock::averageAfter(s->onHand, s->averageCost, m.quantity, m.amount);
            m.averageCost = s->averageCost;
            // Only a delivery with a receiving record has a line to carry the average back to.
            if (m.rrRecord.isValid()) postedLines << QVariantList{m.rrRecord, m.item, money(it.averageCost)};
        } else if (m.code == QLatin1String("WD")) {
            m.netCost = s->averageCost;
            m.amount = (s->averageCost * m.quantity).rounded(4);
            m.averageCost = s->averageCost;
            netCost = money(m.netCost);
            amount = money(m.amount);
            // Kept under reference and item so that the receiving side can find it. The average at
            // the source may have changed by the time the goods arrive, so it cannot be looked up
            // again then.
            sent.insert(m.ref + QLatin1Char('|') + m.item, {m.netCost, m.amount});
        } else if (m.code == QLatin1String("RT")) {
            const auto out = sent.constFind(m.ref + QLatin1Char('|') + m.item);
            // If no matching WD was applied, the RT keeps the cost and amount it was given.
            if (out != sent.constEnd()) {
                m.netCost = out->first;
                m.amount = out->second;
            }
            // Must come before the next line, since it records the target's average as it was
            // before the goods arrived. The reference of a transfer is used as its record number
            // and so has to be numeric.
            transferLines << QVariantList{m.ref.toInt(), m.item, money(m.netCost), money(s->averageCost)};
            s->averageCost = stock::averageAfter(s->onHand, s->averageCost, m.quantity, m.amount);
            m.averageCost = s->averageCost;
            netCost = money(m.netCost);
            amount = money(m.amount);
        } else if (m.code == QLatin1String("RS")) {
            m.averageCost = s->averageCost;
            postedLines << QVariantList{m.rrRecord, m.item, money(it.averageCost)};
        }
        const double balance = apply(*s, m.code, m.when, m.quantity);
        card << QVariantList{m.location, m.item, m.when, m.code, m.ref, QStringLiteral("P"), m.quantity, balance,
                             m.target.isEmpty() ? QVariant() : QVariant(m.target), m.user, netCost, amount,
                             money(m.averageCost), m.listCost, m.packing > 0 ? QVariant(m.packing) : nothing(),
                             m.lot.isEmpty() ? QVariant() : QVariant(m.lot), m.consumption.isValid() ? QVariant(m.consumption) : nothing(),
                             m.rrRecord};
    }
    // A posted transfer's line keeps the cost it went at and the target's average before it.
    db::updateRows(c, QStringLiteral("tbInvWithdrawDetails"), {QStringLiteral("RecordNumber"), QStringLiteral("ItemID")},
                   {QStringLiteral("PostedCost"), QStringLiteral("TargetAverageCost")}, transferLines);
    // Columns are named in the order of the values in each row: the two keys first, then the value
    // to set. These averages exist only after the movements have been applied, so the lines are
    // completed here.
    db::updateRows(c, QStringLiteral("tbInvRRDetails"), {QStringLiteral("RecordNumber"), QStringLiteral("ItemID")},
                   {QStringLiteral("AverageCost")}, postedLines);

    // Built after the movements because deliveries change an item's average cost; the master and
    // the price columns would otherwise show the starting costs. The values follow the column list
    // below by position, so a column must be added to both at the same place.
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

    // Quantities, averages and prices are those after the last movement. Selling prices come from
    // the location's own average with the item's mark-ups, so one item can have different prices
    // at two locations. The last count's date and quantity are written together or both left
    // empty.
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
    // The openings go in separately because they have fewer columns than the movements: no target,
    // lot, packing or receiving record.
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

// Must run after writeStock(), which settles the average costs: the prices here are calculated
// from the stock rows in memory, and would differ from those in tbInvent if the averages still
// moved.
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
        // The rates need the ids the database holds for the ranges, so they are read back.
        // Ordering by Min makes the first id the cheapest range, which the formula below relies
        // on.
        for (const db::Row& r : c.rows(QStringLiteral("SELECT PriceID FROM tbinvPriceRange%1 ORDER BY Min").arg(s)))
            ids << r.integer(QStringLiteral("PriceID"));
        Values rates, rateLogs;
        for (int p = 1; p <= int(ids.size()); ++p)
            for (int r = 1; r <= 5; ++r) {
                // The mark-up falls by 8 for each dearer range and rises by 5 for each room class.
                // In the plain table range 1 with class 1 gives 40 - 8 + 5 = 37, and range 3 with
                // class 5 gives 40 - 24 + 25 = 41; the PH table is 5 lower throughout.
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
        // The first 40 stock rows of location 19 at most, each with five room classes, so up to
        // 200 rows in each of the four tables.
        if (st.location != QLatin1String("19") || done >= 40) continue;
        ++done;
        const Item& it = itemList[size_t(st.itemIndex)];
        for (int r = 1; r <= 5; ++r) {
            // 20 for class 1 up to 60 for class 5, and the HMO rate is always 5 more. The in and
            // out prices are the same here, because the room class alone sets the mark-up.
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
        // Takes the first eight rows that carry a price status. The eighth, at n = 7, becomes the
        // delete and the others are updates.
        if (st.priceStatus.isEmpty() || n >= 8) continue;
        const Item& it = itemList[size_t(st.itemIndex)];
        outbox << QVariantList{st.location, st.item, n == 7 ? QStringLiteral("D") : QStringLiteral("Y")};
        // The old price is worked out from the item master's average and the new one from the
        // location's, with the same mark-ups, so a change shows the gap between the two averages.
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
        // The first twelve drugs take card types 1, 2 and 3 in turn, all on the same terms. Status
        // is 1 for the fifth and the tenth, at k = 4 and 9, and 0 for the other ten.
        discounts << QVariantList{1 + k % 3, it.id, 6.0, 20.0, 10.0, 30.0, money(Currency()), k % 5 == 4 ? 1 : 0};
        ++k;
    }
    put(c, QStringLiteral("tbPharmaDiscountedItems"), "CardTypeID, ItemID, TimePeriod, FDiscount, SDiscount, Quantity, FixedPrice, Status",
        discounts);
}

} // namespace server::demodata
