#pragma once
// The item master's price change carried to every location that stocks the item: the change
// recorded per location row, then the rows updated. Each is one statement however many
// locations stock the item.
#include "Currency.h"
#include "db/Connection.h"

struct PriceChangeFromMaster {
    QString ItemID;
    double MarkupOut = 0;
    double MarkupIn = 0;
    int Packing = 0;
    // A price of 0 is one the save did not compute: the location keeps its price.
    Currency PriceOut;
    Currency PriceIn;
    Currency AverageCost;
    // Whether the locations take AverageCost; otherwise each keeps its own (as its deliveries set
    // it) and the change record notes that one.
    bool WithAverageCost = true;
    // The form with the HMO and VA mark-ups and prices (site VLOX).
    bool WithHMOAndVA = false;
    double HMOMarkupIn = 0, HMOMarkupOut = 0;
    Currency HMOPriceIn, HMOPriceOut;
    double VAMarkupIn = 0, VAMarkupOut = 0;
    Currency VAPriceIn, VAPriceOut;
};

// One row into tbInvChangePrice for each stock row of the item: the location's prices before and
// after, the new mark-ups, packing and average cost, the user and the server's time.
void Inv_PriceChangeFromMaster_SaveChange(db::Connection& c, const PriceChangeFromMaster& change, const QString& UserID);
// Every stock row of the item takes the new mark-ups, prices and, when carried, the average cost
// (and in the HMO and VA form those mark-ups and prices).
void Inv_PriceChangeFromMaster(db::Connection& c, const PriceChangeFromMaster& change);

// The two statements with their values (the benchmark runs them bare).
QString priceChangeSaveSql(const db::Dialect& d, const PriceChangeFromMaster& change);
QString priceChangeUpdateSql(const PriceChangeFromMaster& change);
// The values of either statement; the save's carry the user and the packing as well.
db::Params priceChangeParams(const PriceChangeFromMaster& change, bool forSave, const QString& UserID = QString());
