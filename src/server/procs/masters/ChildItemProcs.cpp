#include "server/procs/masters/ChildItemProcs.h"

#include "server/procs/common/RecordVersion.h"

namespace {
// The children the list shows: their item is active in the item master.
const QString kShownChild = QStringLiteral("ChildItemID IN (SELECT ItemID FROM tbInvMaster WHERE ItemStatus = 0)");
} // namespace

std::optional<db::Row> sp_Inv_LoadMotherItem(db::Connection& c, const QString& ItemID)
{
    return c.row(QStringLiteral("SELECT ItemID, COALESCE(ItemName, '') || ' ' || COALESCE(ItemDesc, '') AS ItemDesc "
                                "FROM tbInvMaster WHERE ItemID = :item"),
                 {{QStringLiteral("item"), ItemID}});
}

db::Rows sp_Inv_LoadChildItems(db::Connection& c, const QString& LocationID, const QString& MotherItemID)
{
    // Name and description run together, as the list has always shown them.
    return c.rows(QStringLiteral("SELECT A.ChildItemID AS Itemid, COALESCE(B.ItemName, '') || COALESCE(B.ItemDesc, '') AS Description, "
                                 "B.Packing FROM tbinvChildItems A INNER JOIN tbInvMaster B ON A.ChildItemID = B.ItemID "
                                 "WHERE A.MotherItemId = :mother AND B.ItemStatus = 0 AND A.Locationid = :location "
                                 "ORDER BY A.ChildItemID"),
                  {{QStringLiteral("mother"), MotherItemID}, {QStringLiteral("location"), LocationID}});
}

void sp_Inv_SaveChildItems(db::Connection& c, const QString& LocationID, const QString& MotherItemID, const QStringList& Children,
                           const QStringList& Loaded)
{
    // The child rows carry no version of their own: the shown list as a whole is compared, and
    // the lock keeps two saves of one list from both passing the comparison.
    c.lockForWrite(QStringLiteral("tbinvChildItems"));
    QStringList shown;
    for (const db::Row& r : sp_Inv_LoadChildItems(c, LocationID, MotherItemID)) shown << r.text(QStringLiteral("Itemid")).trimmed();
    QStringList read;
    for (const QString& code : Loaded) read << code.trimmed();
    shown.sort();
    read.sort();
    if (shown != read) throw server::RecordChanged(QStringLiteral("child item list"));
    const db::Params key{{QStringLiteral("mother"), MotherItemID}, {QStringLiteral("location"), LocationID}};
    c.exec(QStringLiteral("DELETE FROM tbinvChildItems WHERE Locationid = :location AND MotherItemId = :mother AND ") + kShownChild, key);
    for (const QString& child : Children) {
        db::Params p = key;
        p.insert(QStringLiteral("child"), child.trimmed());
        c.exec(QStringLiteral("INSERT INTO tbinvChildItems (Locationid, MotherItemId, ChildItemID) "
                              "VALUES (:location, :mother, :child) ON CONFLICT (Locationid, MotherItemId, ChildItemID) DO NOTHING"),
               p);
    }
}
