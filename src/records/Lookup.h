#pragma once
// The lookup protocol between the records and the two lookup windows, which live in the main
// window's layer and are opened by name through the window registry: the record sets the
// window's inputs and loads it unseen; the window searches at once; when exactly one row
// matched, the record takes that row's code and the window is never shown; otherwise the window
// is shown modally and its choice comes back through modInventory::gvarLookupResult (empty when
// nothing was chosen).
#include "db/Connection.h"

#include <QString>

namespace records {

// The inputs and output of the item lookup "Product Search" (frmItemLookup).
class ItemLookupWindow {
public:
    virtual ~ItemLookupWindow() = default;
    virtual void setActiveConnection(db::Connection& c) = 0;
    virtual void setLocationName(const QString& name) = 0;
    // Blank: the whole item master; else the items the location carries.
    virtual void setLocationID(const QString& id) = 0;
    virtual void setSearchString(const QString& text) = 0;
    // After a load with exactly one match: that item's code.
    virtual QString SearchString() const = 0;
    // Not blank: only the items of that supplier.
    virtual void setSupplierID(const QString& id) = 0;
    // Only kits (items of classification "PACKAGE").
    virtual void setIsKit(bool kits) = 0;
    virtual bool blnExactMatch() const = 0;
};

// The inputs and output of the code lookup (frmLookup).
class CodeLookupWindow {
public:
    virtual ~CodeLookupWindow() = default;
    virtual void setSearchString(const QString& text) = 0;
    virtual QString SearchString() const = 0;
    // What is searched: 1 suppliers ... 9 generic names (server/procs/records/LookupProcs.h).
    virtual void setLookupType(int type) = 0;
    virtual bool blnExactMatch() const = 0;
};

struct ItemLookupRequest {
    db::Connection* connection = nullptr;   // the record's; the shared one when none
    QString searchString;
    QString locationName;
    QString locationId;
    QString supplierId;
    bool isKit = false;
};

// Runs the item lookup; the chosen item's code, empty when none was chosen.
QString lookItemUp(const ItemLookupRequest& request);
// Runs the code lookup of a type; the chosen code, empty when none was chosen.
QString lookCodeUp(int lookupType, const QString& searchString);

} // namespace records
