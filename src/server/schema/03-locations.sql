-- Stock locations, the locations each user may work in, and suppliers.

-- One row per stock location; never deleted. LocationID holds digits (at most four).
-- isWareHouse and isDispensingArea mean "yes" when 0 (NULL reads as 1, "no").
-- WDCounter is the location's withdrawal counter, raised by the withdrawal save.
CREATE TABLE tbInvLocation (
    LocationID VARCHAR(10) NOT NULL PRIMARY KEY,
    Location VARCHAR(100),
    Status VARCHAR(1),
    isWareHouse SMALLINT,
    isDispensingArea SMALLINT,
    AllowOrder SMALLINT,
    AllowReceive SMALLINT,
    ClinicCode VARCHAR(2),
    InventoryType VARCHAR(5),
    OldLocationID VARCHAR(10),
    AuditID VARCHAR(2),
    PriceSource SMALLINT,
    POCounter INTEGER,
    RRPrefix VARCHAR(10),
    RevenueID VARCHAR(2),
    CostCenter VARCHAR(1),
    POForm SMALLINT,
    IncomeCode VARCHAR(12),
    POPrefix VARCHAR(10),
    GroupID VARCHAR(5),
    SapSectionID VARCHAR(3),
    isYavexoPrice SMALLINT,
    WDCounter INTEGER,
    SapLocationID VARCHAR(15),
    MarkUp DOUBLE PRECISION,
    ExcludePriceUpdate SMALLINT,
    LocationTypeID VARCHAR(5),
    BusinessTypeID VARCHAR(5),
    WDPrefix VARCHAR(20),
    DivisionID VARCHAR(4),
    UseListCost SMALLINT,
    isVATABLE SMALLINT,
    inRequestLocation SMALLINT,
    isPharmaPrice SMALLINT,
    CeilingDays DOUBLE PRECISION,
    FloorDays DOUBLE PRECISION,
    LTDay DOUBLE PRECISION,
    isBranch SMALLINT,
    isPharmaceutical SMALLINT,
    PRPrefix VARCHAR(10),
    RespCode VARCHAR(20),
    RespAcronym VARCHAR(20),
    SectionHeadID VARCHAR(20),
    SectionID INTEGER,
    isConsolidatePPMP SMALLINT
);
CREATE INDEX ixInvLocationName ON tbInvLocation (Location);

-- Exactly these two columns in this order: rows are also inserted without a column list.
CREATE TABLE tbInvUserLocation (
    UserID VARCHAR(20) NOT NULL,
    LocationID VARCHAR(10) NOT NULL,
    PRIMARY KEY (UserID, LocationID)
);
CREATE INDEX ixInvUserLocationLoc ON tbInvUserLocation (LocationID);

-- SupplierID holds digits. FreeGoods and isVAT are never NULL: the supplier record fails on NULL.
CREATE TABLE tbInvSupplier (
    SupplierID VARCHAR(20) NOT NULL PRIMARY KEY,
    SupplierName VARCHAR(150),
    Status VARCHAR(1),
    SupplierType VARCHAR(1),
    Address1 VARCHAR(100),
    Address2 VARCHAR(100),
    Address3 VARCHAR(100),
    TermsID INTEGER,
    TelNum VARCHAR(50),
    FreeGoods SMALLINT NOT NULL DEFAULT 0,
    isVAT SMALLINT NOT NULL DEFAULT 0,
    ContactPerson VARCHAR(100),
    SSL DOUBLE PRECISION,
    POMonthsToDeliver DOUBLE PRECISION,
    DOHSupplierCode VARCHAR(50),
    TIN VARCHAR(50),
    DTDay DOUBLE PRECISION,
    Remarks VARCHAR(100),
    PDEANum VARCHAR(50)
);
CREATE INDEX ixInvSupplierName ON tbInvSupplier (SupplierName);
