#pragma once
// Server procedures behind the shared lists and the alerts: the user's locations, receiving
// transaction types, card types, kits, users, and the pending inventory requests and returns.
//
// The lists of transaction types, card types and kits carry their key in the text: the name,
// blanks, and the key right-aligned in the last ten characters.
#include "db/Connection.h"

#include <optional>

// Location, LocationID of the active locations assigned to the user, by name.
db::Rows sp_Inv_UserLocation(db::Connection& c, const QString& userId);
// TransType of the active receiving transaction types, by number; isAuto True lists only the
// types offered to automatic receiving.
db::Rows sp_Inv_PUTypeList_TransactionOnly(db::Connection& c, std::optional<bool> isAuto = std::nullopt);
// CardType of the active card types, by name.
db::Rows sp_Inv_LoadCardType(db::Connection& c);
// Kit of the active kits, by name.
db::Rows sp_Inv_LoadKit(db::Connection& c);
// The users whose ID or name contains the search text (UserID, Name), by name.
db::Rows sp_Inv_ListUser(db::Connection& c, const QString& search);
// Pending inventory requests addressed to one of the user's locations (DocumentNumber,
// TargetLocation, SourceLocation, TransDate, RequestedBy), one row per document, oldest first.
// A search text other than "%" keeps the documents whose number contains it; a location other
// than "%" keeps the requests addressed to that location.
db::Rows sp_Inv_ListofWithdrawalRequest(db::Connection& c, const QString& documentNumber, const QString& userId,
                                        const QString& search, const QString& location = QStringLiteral("%"));
// Pending returns addressed to one of the user's locations, in the same columns.
db::Rows sp_Inv_ListofWithdrawalReturn(db::Connection& c, const QString& documentNumber, const QString& userId,
                                       const QString& search = QString());

// The text of a list entry whose key rides in its last ten characters.
QString keyedListText(const QString& name, const QString& key);
