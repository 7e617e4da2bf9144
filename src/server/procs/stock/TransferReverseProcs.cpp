// Reversing a posted transfer, and the posted transfers the reversal window lists.
#include "server/procs/stock/TransferProcs.h"

#include "db/Params.h"
#include "server/procs/stock/TransferCommon.h"

#include <QDate>

namespace transfers {

using db::params;
using namespace detail;

// Sets a document from 'P' to 'R' and then books its movements backwards. The transaction keeps
// the two together: a failure while stock moves must also undo the status. Returns false when no
// header with Status 'P' matched, so a second reversal of the same document finds 'R' and moves
// nothing.
bool sp_Inv_ReveresedPostedTransaction(db::Connection& c, qint64 RecordNumber, const QString& UserID, bool allowNegative)
{
    needTransaction(c, "A reversal");
    // Taken back and read by one statement; a document not posted stays as it is.
    const auto h = takeHeader(c, RecordNumber,
                              QStringLiteral("UPDATE tbInvWithdrawHeader SET Status = 'R', ReversedBy = :user, ReversedDate = %1, "
                                             "EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status = 'P'")
                                  .arg(c.dialect().now()),
                              params({{"r", RecordNumber}, {"user", UserID}}));
    if (!h) return false;
    // The same movements negated under the same codes, dated now: the target gives the stock back.
    stock::Options options;
    options.createMissingRows = true;
    options.allowNegative = allowNegative;
    // The lines are read from the tables rather than passed in, so what goes back is what is
    // stored for the document.
    moveDocument(c, *h, readLines(c, RecordNumber), UserID, true, options);
    return true;
}

// Lists one day's posted documents leaving one location. The day is that of ReleasedDate, or of
// TransDate where no release date is stored, with the time cut off so that it can equal the given
// date.
db::Rows sp_Inv_ListPostedTransaction(db::Connection& c, const QString& LocationID, const QDate& posted, const QString& search)
{
    const db::Dialect& d = c.dialect();
    // TransNum is compared as empty text when null, because a null would make the search condition
    // unknown and drop the row.
    return c.rows(QStringLiteral("SELECT H.RecordNumber AS \"Record Number\", H.TransNum AS \"Reference #\", H.TransDate AS \"Date\", "
                                 "(SELECT COUNT(*) FROM tbInvWithdrawDetails D WHERE D.RecordNumber = H.RecordNumber) AS \"Posted Items\", "
                                 "H.ReleasedBy AS \"Posted By\", H.TargetLocationID AS \"TargetLocationID\" FROM tbInvWithdrawHeader H "
                                 "WHERE H.Status = 'P' AND H.LocationID = :location AND %1 = :posted AND %2 ORDER BY H.TransNum, H.RecordNumber")
                      .arg(d.dateOnly(QStringLiteral("COALESCE(H.ReleasedDate, H.TransDate)")),
                           d.likeNoCase(QStringLiteral("COALESCE(H.TransNum, '')"), QStringLiteral(":search"))),
                  params({{"location", LocationID.trimmed()}, {"posted", posted}, {"search", db::likeContains(search.trimmed())}}));
}

// Status is not tested here, so the caller chooses a posted record. The left join keeps a line
// whose item has no master row, with a null description.
db::Rows sp_Inv_ListPostedItems(db::Connection& c, qint64 RecordNumber)
{
    return c.rows(QStringLiteral("SELECT D.ItemID AS \"Product Code\", M.ItemName AS \"Product Description\", D.Quantity AS \"Quantity Posted\", "
                                 "D.ForRetail AS \"For Retail\" FROM tbInvWithdrawDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE D.RecordNumber = :r ORDER BY D.ItemID"),
                  params({{"r", RecordNumber}}));
}

} // namespace transfers
