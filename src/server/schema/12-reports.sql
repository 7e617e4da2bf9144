-- Report work tables, filled just before a report prints and read by its template. Each row
-- carries the SessionKey of the workstation session that filled it: a fill removes and writes
-- only its own session's rows, so two users printing at once never see each other's rows.

-- Master inventory lists (by location, consolidated, formulary).
CREATE TABLE tbInvRptMasterInvList (
    SessionKey VARCHAR(40) NOT NULL,
    LocationID VARCHAR(10),
    Location VARCHAR(100),
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    ClassificationName VARCHAR(100),
    UnitOfMeasure VARCHAR(50),
    Packing INTEGER,
    BeginningBalance DOUBLE PRECISION,
    QuantityIn DOUBLE PRECISION,
    QuantityOut DOUBLE PRECISION,
    OnHand DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    ListCost DOUBLE PRECISION,
    TotalCost NUMERIC(19,4),
    ExpiryDate DATE
);
CREATE INDEX ixInvRptMasterInvListSession ON tbInvRptMasterInvList (SessionKey, LocationID);

-- Issuances (stock-card withdrawals) of a period.
CREATE TABLE tbInvRptIssuance (
    SessionKey VARCHAR(40) NOT NULL,
    LocationID VARCHAR(10),
    ItemID VARCHAR(20),
    AverageCost NUMERIC(19,4),
    Quantity DOUBLE PRECISION,
    TransNum VARCHAR(30),
    TransDate TIMESTAMP
);
CREATE INDEX ixInvRptIssuanceSession ON tbInvRptIssuance (SessionKey);

-- Inventory monitoring. ListCost receives the item's rounded average cost; Location holds the
-- location of the row.
CREATE TABLE tbInvRptMonitor (
    SessionKey VARCHAR(40) NOT NULL,
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    Packing INTEGER,
    ListCost NUMERIC(19,4),
    OnHand DOUBLE PRECISION,
    QuantityIn DOUBLE PRECISION,
    QuantityOut DOUBLE PRECISION,
    ClassificationName VARCHAR(100),
    MaxCon DOUBLE PRECISION,
    MinCon DOUBLE PRECISION,
    consumption_date TIMESTAMP,
    Location VARCHAR(100)
);
CREATE INDEX ixInvRptMonitorSession ON tbInvRptMonitor (SessionKey);

-- Formulary. In the price variants OnHand holds the in-patient price and AverageCost the
-- out-patient price.
CREATE TABLE tbInvRptFormulary (
    SessionKey VARCHAR(40) NOT NULL,
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    OnHand DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    GenericName VARCHAR(150),
    ClassificationName VARCHAR(100),
    ListCost DOUBLE PRECISION,
    Packing INTEGER
);
CREATE INDEX ixInvRptFormularySession ON tbInvRptFormulary (SessionKey);

-- Price lists of one location.
CREATE TABLE tbInvRptPriceList (
    SessionKey VARCHAR(40) NOT NULL,
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    OnHand DOUBLE PRECISION,
    PriceOut NUMERIC(19,4),
    PriceIn NUMERIC(19,4),
    ItemClassification VARCHAR(100),
    Listcost DOUBLE PRECISION,
    MarkupIn DOUBLE PRECISION,
    MarkupOut DOUBLE PRECISION,
    Packing INTEGER
);
CREATE INDEX ixInvRptPriceListSession ON tbInvRptPriceList (SessionKey);

-- The master inventory lists that were posted, per location and period.
CREATE TABLE tbInvPostedMasterInventoryList (
    LocationID VARCHAR(10) NOT NULL,
    StartDate DATE NOT NULL,
    EndDate DATE NOT NULL,
    UserID VARCHAR(20),
    PostedDate TIMESTAMP
);
CREATE INDEX ixInvPostedMasterInvListLoc ON tbInvPostedMasterInventoryList (LocationID, StartDate);
