-- Requisitions (purchase requests, "RIV" / "P.R.").

-- orderStatus: U unprocessed (every new header), P processed, B back-ordered, C cancelled,
-- D deleted (with userid). Approvedby holds the verifying supervisor or "D"; NULL = not verified.
-- RecordNumber and RIVNumber are given by the header save procedure.
CREATE TABLE tbInvRIVHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    RIVNumber VARCHAR(20),
    RIVDate TIMESTAMP,
    LocationID VARCHAR(10),
    Purpose VARCHAR(255),
    Requisitioner VARCHAR(20),
    userid VARCHAR(20),
    orderStatus VARCHAR(1),
    isEP SMALLINT,
    Approve VARCHAR(20),
    SupplierID VARCHAR(20),
    DueDate TIMESTAMP,
    Approvedby VARCHAR(20),
    ApprovedDate TIMESTAMP,
    ReqLocID VARCHAR(10),
    SectionHeadID VARCHAR(20),
    ReviewedBy VARCHAR(20),
    PreparedBy VARCHAR(20),
    RequestedBy VARCHAR(20),
    CheckedBy VARCHAR(20),
    RecommendedBy VARCHAR(20)
);
CREATE INDEX ixInvRIVHeaderNumber ON tbInvRIVHeader (RIVNumber);
CREATE INDEX ixInvRIVHeaderStatus ON tbInvRIVHeader (orderStatus, LocationID);

-- One row per requested item (or generic, by its GL code). SequenceNumber is given by the
-- database on every insert. LastDeliveryDate 1900-01-01 stands for none. DocNum and TLocID hold
-- the request order a line came from; after consolidation they hold lists.
CREATE TABLE tbInvRIVDetails (
    SequenceNumber @AUTOID@,
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    OnHand DOUBLE PRECISION,
    Qty DOUBLE PRECISION,
    UOM INTEGER,
    AMC DOUBLE PRECISION,
    LastDeliveryDate TIMESTAMP,
    LastDeliveryQty DOUBLE PRECISION,
    UnitCost NUMERIC(19,4),
    UnitCost1 NUMERIC(19,4),
    UnitCost2 NUMERIC(19,4),
    UnitCost3 NUMERIC(19,4),
    bitGeneric SMALLINT,
    GenericName VARCHAR(200),
    GLCode VARCHAR(20),
    DT DOUBLE PRECISION,
    SSL DOUBLE PRECISION,
    Packing INTEGER,
    Remarks VARCHAR(255),
    VatInclusive VARCHAR(1),
    DocNum VARCHAR(30),
    TLocID TEXT,
    StockUsed DOUBLE PRECISION,
    Interval DOUBLE PRECISION,
    Consumption DOUBLE PRECISION,
    ReOrder DOUBLE PRECISION
);
CREATE INDEX ixInvRIVDetailsRecord ON tbInvRIVDetails (RecordNumber, ItemID);
CREATE INDEX ixInvRIVDetailsDoc ON tbInvRIVDetails (DocNum, ItemID);

-- Work table of the request-order consolidation: its 23 columns in this order.
CREATE TABLE tbInvRIVDetails_Consolidated (
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    onhand DOUBLE PRECISION,
    Qty DOUBLE PRECISION,
    UOM INTEGER,
    AMC DOUBLE PRECISION,
    LastDeliveryDate TIMESTAMP,
    LastDeliveryQty DOUBLE PRECISION,
    unitcost NUMERIC(19,4),
    bitGeneric INTEGER,
    GenericName VARCHAR(200),
    GLCode VARCHAR(20),
    DT DOUBLE PRECISION,
    SSL DOUBLE PRECISION,
    SequenceNumber INTEGER,
    Packing INTEGER,
    UnitCost1 NUMERIC(19,4),
    UnitCost2 NUMERIC(19,4),
    UnitCost3 NUMERIC(19,4),
    Remarks VARCHAR(255),
    VatInclusive VARCHAR(1),
    Docnum VARCHAR(30),
    TLocID TEXT
);
CREATE INDEX ixInvRIVDetailsConsRecord ON tbInvRIVDetails_Consolidated (RecordNumber);
