-- The period reports of the date-range window: per stock row of a location (or of every location)
-- the stock at the start and the end of the period, what came in and went out in it and the cost
-- of what went out, with the item's rank among the location's items by quantity out; and the
-- lines that went out, for the detailed consumption. The printing run's session rows.
CREATE TABLE tbInvRptRangeDate (
    SessionKey VARCHAR(40) NOT NULL,
    LocationID VARCHAR(10),
    Location VARCHAR(100),
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    ClassificationName VARCHAR(100),
    AverageCost NUMERIC(19,4),
    Opening DOUBLE PRECISION,
    QtyIn DOUBLE PRECISION,
    QtyOut DOUBLE PRECISION,
    Closing DOUBLE PRECISION,
    CostOut NUMERIC(19,4),
    RankOut INTEGER
);
CREATE INDEX ixInvRptRangeDateSession ON tbInvRptRangeDate (SessionKey, LocationID, ItemID);

CREATE TABLE tbInvRptRangeDateLine (
    SessionKey VARCHAR(40) NOT NULL,
    LocationID VARCHAR(10),
    ItemID VARCHAR(20),
    TransDate TIMESTAMP,
    SummaryCode VARCHAR(2),
    RefNum VARCHAR(30),
    Quantity DOUBLE PRECISION,
    Cost NUMERIC(19,4)
);
CREATE INDEX ixInvRptRangeDateLineSession ON tbInvRptRangeDateLine (SessionKey, LocationID, ItemID);

-- The lead time of the posted deliveries of a period: the days from the order to the delivery.
CREATE TABLE tbInvRptLeadTime (
    SessionKey VARCHAR(40) NOT NULL,
    RRNumber VARCHAR(30),
    RRDate TIMESTAMP,
    PONumber VARCHAR(30),
    PODate TIMESTAMP,
    SupplierName VARCHAR(200),
    Location VARCHAR(100),
    Days INTEGER
);
CREATE INDEX ixInvRptLeadTimeSession ON tbInvRptLeadTime (SessionKey);
