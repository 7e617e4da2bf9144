#pragma once
// One item of the item master tbInvMaster, with eleven linked code records created on their first
// read and loaded by the keys the item holds.
//
// loadItem reads the row (NULL columns as their defaults, mark-ups and list cost rounded to five
// decimals) with its version; Update writes it back in one transaction, inserting a new item under
// the next code (digits with any "P" removed, at most 99999) when ItemID has no row. Optional
// columns are written under their site, switch or column probe. A link that was read writes its
// code only when the caller changed it, so a key whose code row is gone is kept, not blanked.
//
// A record that was read (Loaded) writes only the columns whose values differ from those read, and
// only while the row is as it was read: another
// workstation's save since then raised the row's EditCount, and the save writes nothing and
// raises server::RecordChanged ("This item was changed on another workstation. ..."). Receiving
// postings move the average cost, list cost and packing without raising EditCount; a save writes
// those only when the caller changed them from the values read, and then only while the row still
// holds those values.
#include "records/CodeTables.h"
#include "records/RecordSupport.h"
#include "records/clsGeneric.h"
#include "records/clsSupplier.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <memory>
#include <optional>

class clsItemMaster {
public:
    clsItemMaster();

    bool isPWD = false;
    double ListCostForPrice = 0;   // kept only
    bool isPharmaDiscount = false;
    bool isRetail = false;
    double PPMPCost = 0;
    bool Unrestricted = false;
    bool ExcludeInAutoMarkup = false;
    int AntimicrobialClassID = 0;
    int IsPNF = 0;
    double MWP = 0;
    double MRP = 0;
    QString Route;
    bool isVATExempt = false;
    bool isHMO = false;
    double HMOMarkUpIn = 0;
    double HMOMarkUpOut = 0;
    bool isVA = false;
    double VAMarkUpIn = 0;
    double VAMarkUpOut = 0;
    double LowLimit = 0;
    double HighLimit = 0;
    QString Preparation;
    QString Administration;
    bool Refrigerated = false;
    bool HighAlert = false;
    QString Storage;
    QString Stability;
    QString Reconstitution;
    QString PrePostAdv;
    QString Preg;
    QString Interaction;
    QString AdvReac;
    QString SpecPrec;
    QString Dosage;
    QString Indication;
    QString NonMedicareType;
    QString NonMedicareCategory;
    QString DOHCode;
    QString GLCode;
    bool ByProduct = false;      // kept only
    bool WithMedicare = false;   // kept only
    QString MedicareType;
    QString MedicareCategory;
    bool WithLotNumber = false;
    bool SpecialPharmacy = false;
    bool VIP = false;
    bool GMAP = false;
    bool SeniorCitizenDiscount = false;
    Currency AverageCost;
    Currency FixedPrice;
    QString EndorseMedicine = QStringLiteral("X");
    QString Barcode;
    QString OldItemID;
    double Quantity = 0;
    bool Pirelda = false;
    bool HMO = false;   // written as IsHMO when the item is created (switch 104 off)
    QString GenericID;           // kept only
    QString GroupCode1;          // kept only
    QString GroupDescription1;   // kept only
    bool WithByProduct = false;
    double MacDiscPercent = 0;
    double MacDiscAmount = 0;
    QDate ExpiryDate;
    Currency FixedCharge;
    Currency FixedEmp;
    bool IncludeInMasterRpt = false;
    bool WithContract = false;
    QString ContractDate;
    QString MDRPDrugPrice;
    bool isMDRP = false;
    QString PharmaForm;
    int VAT = 0;
    int Packing = 0;
    int ItemStatus = 0;
    double SalesTax = 0;
    double Freight = 0;
    double ListCost = 0;
    double DownTime = 0;
    double MarkupOut = 0;
    double MarkupIn = 0;
    QString ItemDesc;
    QString ItemName;
    QString ItemID;
    QString ItemClassTag;   // "E" essential, "C" critical, "N" non-critical, "" none
    QString SubClass;       // also the key of ClassSub
    QString Category;       // also the key of ClassCategory
    QString BrandName;
    std::shared_ptr<void> PO;   // an object a caller keeps here; never read

    // The row as loadItem read it: its version and the columns deliveries move. A window that
    // fills a new record from its boxes hands over the one it kept from its load. None: a record
    // that was not read (a new item, or a caller that saves by code alone).
    struct LoadedRow {
        int EditCount = 0;
        Currency AverageCost;
        double ListCost = 0;   // rounded to five decimals, as the member
        int Packing = 0;
        // The values an update writes, as the record made them from the row read. A save writes a
        // column only when its value differs: one left as read keeps what the row holds, also the
        // decimals the record does not read (mark-ups past five, a down time past two) and a NULL.
        // The VA and HMO mark-ups are those the row holds, also under a flag that is off.
        QHash<QString, QVariant> Columns;
        // The mark-ups the load set to 0 because their flag was off. While the flag stays off and
        // the mark-up 0, it is as read and the row keeps what it holds under the flag.
        QStringList Hidden;
    };
    std::optional<LoadedRow> Loaded;
    // The caller priced from the loaded costs and packing (the prices it carries to the locations):
    // the save refuses when a delivery changed any of them since, even when the caller did not.
    bool PricedFromLoadedCosts = false;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

    // Links: created and loaded on the first read; a write replaces one; loadItem drops them all.
    std::shared_ptr<clsSupplier> Supplier();
    void setSupplier(std::shared_ptr<clsSupplier> v) { m_supplier = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsSupplier> Manufacturer();
    void setManufacturer(std::shared_ptr<clsSupplier> v) { m_manufacturer = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsGeneric> Generic();
    void setGeneric(std::shared_ptr<clsGeneric> v) { m_generic = std::move(v); }
    std::shared_ptr<clsGroupType> GroupDescription();
    void setGroupDescription(std::shared_ptr<clsGroupType> v) { m_group = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsUnitOfMeasure> UnitOfMeasure();
    void setUnitOfMeasure(std::shared_ptr<clsUnitOfMeasure> v) { m_uom = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsItemClass> ItemClass();
    void setItemClass(std::shared_ptr<clsItemClass> v) { m_itemClass = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsCategory> ClassCategory();
    void setClassCategory(std::shared_ptr<clsCategory> v) { m_category = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsSubClass> ClassSub();
    void setClassSub(std::shared_ptr<clsSubClass> v) { m_subClass = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsAntibioticClass> AntibioticClass();
    void setAntibioticClass(std::shared_ptr<clsAntibioticClass> v) { m_antibiotic = {std::move(v), std::nullopt}; }
    std::shared_ptr<clsKit> KitType();
    std::shared_ptr<clsPrescription> Prescription();

    // An item by code or part of its name through the item lookup (the whole item master); the
    // chosen item loaded. False, the record unchanged, when nothing was chosen.
    bool SearchItem(const QString& lstrItemCode);
    // A blank code or one without a row gives a new record and False.
    bool loadItem(const QString& ItemID);
    // Saves the record and shows "Item successfully created." or "Item successfully updated." after
    // the commit. A save changes no member but ItemID of a new item.
    void Update();
    // The same for a caller that saves inside a transaction of its own: the notice is handed back,
    // to be shown after the caller's commit.
    void Update(QString& notice);

private:
    // A link and the code it had when it was read (none when the caller set it).
    template <typename T, typename Code>
    struct Link {
        std::shared_ptr<T> record;
        std::optional<Code> loaded;
    };
    template <typename T, typename Code, typename Make>
    std::shared_ptr<T> link(Link<T, Code>& l, const char* name, Make make);

    void reset();
    void releaseLinks();
    // The VA and HMO mark-up columns whose flag is off.
    QStringList hiddenMarkUps() const;
    // The key a save writes for a link: the link's code when the caller changed it, else the key
    // the record holds.
    template <typename T, typename Code>
    static Code keyOf(const Link<T, Code>& l, const Code& held, Code (*codeOf)(const T&));
    // `tableColumns`: the names of the table's columns, in any case.
    QList<QPair<QString, QVariant>> columns(bool insert, const QStringList& tableColumns) const;
    // The statement that writes a new item of those columns under `code`, and its values.
    static std::pair<QString, db::Params> Query_Insert(const QList<QPair<QString, QVariant>>& columns, const QString& code);

    records::ConnectionRef m_connection;
    QStringList m_tableColumns;   // of the row last loaded, as the engine names them (shared with the row)
    QString m_supplierKey, m_manufacturerKey, m_genericKey, m_itemClassKey, m_antibioticKey, m_kitKey, m_prescriptionKey;
    int m_uomKey = 0;
    int m_groupKey = 0;
    Link<clsSupplier, QString> m_supplier, m_manufacturer;
    std::shared_ptr<clsGeneric> m_generic;
    Link<clsGroupType, int> m_group;
    Link<clsUnitOfMeasure, int> m_uom;
    Link<clsItemClass, QString> m_itemClass;
    Link<clsCategory, QString> m_category;
    Link<clsSubClass, QString> m_subClass;
    Link<clsAntibioticClass, QString> m_antibiotic;
    Link<clsKit, QString> m_kit;
    Link<clsPrescription, QString> m_prescription;
};
