-- Procurement plans (annual procurement plans, "APP") and request orders.

-- Status NULL/'' open, "P" posted. The plan's year is the year of TransDate.
CREATE TABLE tbInvAPPHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    LocationID VARCHAR(10) NOT NULL,
    TransDate TIMESTAMP NOT NULL,
    UserID VARCHAR(20),
    GrandTotal NUMERIC(19,4),
    isSupplementary SMALLINT,
    Status VARCHAR(1)
);
CREATE INDEX ixInvAPPHeaderLoc ON tbInvAPPHeader (LocationID, TransDate);

-- The plan's items with their quarterly quantities and costs; rewritten as a whole at each save.
-- ProcMethod and SrcofFunding hold the names of the method and the source.
CREATE TABLE tbInvAPPDetails (
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    ListCost NUMERIC(19,4),
    Quantity DOUBLE PRECISION,
    forOrder DOUBLE PRECISION,
    TotalCost NUMERIC(19,4),
    First_qty DOUBLE PRECISION,
    Second_qty DOUBLE PRECISION,
    Third_qty DOUBLE PRECISION,
    Fourth_qty DOUBLE PRECISION,
    First_Cost NUMERIC(19,4),
    Second_Cost NUMERIC(19,4),
    Third_Cost NUMERIC(19,4),
    Fourth_Cost NUMERIC(19,4),
    ProcMethod VARCHAR(100),
    SrcofFunding VARCHAR(100)
);
CREATE INDEX ixInvAPPDetailsRecord ON tbInvAPPDetails (RecordNumber, ItemID);

-- Request orders, raised outside the program, one row per item of a document. LocationID is the
-- source location, TargetLocationID the requesting one. isPosted 1 released to requisitions and
-- purchase orders; status NULL/'' open, "D" deleted, "P" taken into a requisition or an order.
-- ReqType 0 regular, 1 consignment, 2 DAXUN, 3 order form.
CREATE TABLE tbInvRequestOrder (
    DocumentNumber VARCHAR(30) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    LocationID VARCHAR(10),
    TargetLocationID VARCHAR(10),
    TransDate TIMESTAMP,
    Qty DOUBLE PRECISION,
    UnitCost NUMERIC(19,4),
    TotalCost NUMERIC(19,4),
    isPosted SMALLINT,
    status VARCHAR(1),
    ReqType INTEGER,
    ProcessDate TIMESTAMP,
    ProcessBy VARCHAR(20),
    Remarks VARCHAR(500),
    ApprovedQty DOUBLE PRECISION,
    PRIMARY KEY (DocumentNumber, ItemID)
);
CREATE INDEX ixInvRequestOrderDate ON tbInvRequestOrder (TransDate);
CREATE INDEX ixInvRequestOrderLoc ON tbInvRequestOrder (LocationID, isPosted);
