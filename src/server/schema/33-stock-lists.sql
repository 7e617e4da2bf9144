-- The for-order report of a location: per stock row of the chosen classifications its minimum and
-- maximum, the average monthly consumption and the quantity to order, as the printing run
-- computed them (the run's session rows).
CREATE TABLE tbInvRptForOrder (
    SessionKey VARCHAR(40) NOT NULL,
    LocationID VARCHAR(10),
    ItemID VARCHAR(20),
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    ClassificationName VARCHAR(100),
    UnitOfMeasure VARCHAR(50),
    Packing INTEGER,
    OnHand DOUBLE PRECISION,
    MinStockLevel DOUBLE PRECISION,
    MaxStockLevel DOUBLE PRECISION,
    AverageConsumption DOUBLE PRECISION,
    OrderQuantity DOUBLE PRECISION
);
CREATE INDEX ixInvRptForOrderSession ON tbInvRptForOrder (SessionKey, ItemID);

-- The stock of a location kept as it stood when a final formulary master list of a period was
-- printed: one snapshot per location and period, replaced by the next print of the same period.
CREATE TABLE tbInvMasterBackup (
    LocationID VARCHAR(10) NOT NULL,
    StartDate DATE NOT NULL,
    EndDate DATE NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    OnHand DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    ListCost DOUBLE PRECISION,
    BackupDate TIMESTAMP,
    PRIMARY KEY (LocationID, StartDate, EndDate, ItemID)
);
