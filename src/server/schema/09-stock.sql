-- Stock: the stock card, withdrawals (stock transfers) with their conversions and the requests
-- they come from, count adjustments and random count lists.

-- The stock-card ledger: one row per movement, numbered by the database, written only by the
-- stock service (server/procs/stock/StockService), whose table of codes rules: PU, RT, PC, CC, WR bring
-- stock in; WD, RS, PH, CS take it out; AD and CM set it. Balance is the stock on hand after the
-- movement. TargetLocationID holds the other location of a transfer, or the supplier of
-- a delivery or return. Consumption_Date carries the expiry date of received or adjusted stock.
CREATE TABLE tbInvStockCard (
    SequenceNumber @AUTOID@,
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL,
    SummaryCode VARCHAR(2) NOT NULL,
    RefNum VARCHAR(30),
    ItemType VARCHAR(1),
    Quantity DOUBLE PRECISION,
    Balance DOUBLE PRECISION,
    TargetLocationID VARCHAR(20),
    UserID VARCHAR(20),
    NetCost NUMERIC(19,4),
    Amount NUMERIC(19,4),
    AverageCost NUMERIC(19,4),
    ListCost DOUBLE PRECISION,
    Packing INTEGER,
    VAT DOUBLE PRECISION,
    LotNumber VARCHAR(30),
    Consumption_Date DATE,
    RRecordNumber INTEGER,
    isAds SMALLINT,
    PostingDate DATE,
    isPharmaceuticalTrans SMALLINT,
    isVATABLETrans SMALLINT
);
CREATE INDEX ixInvStockCardItem ON tbInvStockCard (LocationID, ItemID, TransDate);
CREATE INDEX ixInvStockCardRef ON tbInvStockCard (RefNum);
CREATE INDEX ixInvStockCardRR ON tbInvStockCard (RRecordNumber, SummaryCode);
CREATE INDEX ixInvStockCardCode ON tbInvStockCard (SummaryCode, TransDate);

-- One row per withdrawal document. RecordNumber is the largest plus one, read inside the saving
-- transaction. TransNum ("New" until numbered) is not unique. Status NULL open, "F" handed to the
-- server for posting, "P" posted. PostingDate NULL when none.
CREATE TABLE tbInvWithdrawHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    TransNum VARCHAR(30),
    TransDate TIMESTAMP NOT NULL,
    PostingDate TIMESTAMP,
    LocationID VARCHAR(10) NOT NULL,
    TargetLocationID VARCHAR(10) NOT NULL,
    CorrectionEntry SMALLINT,
    RequestNumber VARCHAR(30),
    IRDocNum VARCHAR(30),
    Remarks VARCHAR(500),
    Status VARCHAR(1),
    VerifiedBy VARCHAR(20),
    ReleasedBy VARCHAR(20),
    ApprovedBy VARCHAR(20),
    ApprovedDate TIMESTAMP
);
CREATE INDEX ixInvWithdrawHeaderNumber ON tbInvWithdrawHeader (TransNum);
CREATE INDEX ixInvWithdrawHeaderStatus ON tbInvWithdrawHeader (Status, LocationID);
CREATE INDEX ixInvWithdrawHeaderTarget ON tbInvWithdrawHeader (TargetLocationID, TransDate);

-- The lines of a withdrawal, one per item. Quantity is negative on a correction entry. ForRetail
-- "Y"/"N"; ExpiryDate 1900-01-01 for none; isWCItem 1 once the non-retail correction put the
-- quantity back.
CREATE TABLE tbInvWithdrawDetails (
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    Quantity DOUBLE PRECISION NOT NULL,
    UnitCost NUMERIC(19,4),
    ForRetail VARCHAR(1),
    isADS SMALLINT,
    ExpiryDate DATE,
    isTrans SMALLINT,
    isTransKit SMALLINT,
    AverageCost NUMERIC(19,4),
    LotNumber VARCHAR(30),
    isWCItem SMALLINT,
    PRIMARY KEY (RecordNumber, ItemID)
);
CREATE INDEX ixInvWithdrawDetailsItem ON tbInvWithdrawDetails (ItemID);

-- Inventory requests (and returns, isReturn 1) raised by the stock locations, one row per item.
-- LocationID is the requesting location, TargetLocationID the one asked. Status: "P" a withdrawal
-- was saved from it, "A" that withdrawal was posted or verified, "C" it was deleted.
CREATE TABLE tbInvWithdrawRequest (
    DocumentNumber VARCHAR(30) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    LocationID VARCHAR(10),
    TargetLocationID VARCHAR(10),
    TransDate TIMESTAMP,
    RequestNumber VARCHAR(30),
    Quantity DOUBLE PRECISION,
    isReturn SMALLINT,
    CorrectionEntry SMALLINT,
    RequestedBy VARCHAR(20),
    Verifiedby VARCHAR(20),
    Status VARCHAR(1),
    ProcessDate TIMESTAMP,
    ProcessBy VARCHAR(20),
    InvStatus VARCHAR(1),
    PRIMARY KEY (DocumentNumber, ItemID)
);
CREATE INDEX ixInvWithdrawRequestLoc ON tbInvWithdrawRequest (LocationID, Status);

-- Conversions requested by withdrawal lines: into another item code, or a kit into its items.
CREATE TABLE tbInvWDItemTransfer (
    RecordNumber INTEGER NOT NULL,
    SourceItem VARCHAR(20),
    ReceivingItem VARCHAR(20) NOT NULL,
    SourceLocation VARCHAR(10),
    TargetLocationID VARCHAR(10),
    DocumentNo VARCHAR(30),
    TransDate TIMESTAMP,
    QtyTransferred DOUBLE PRECISION,
    QtyReceived DOUBLE PRECISION,
    AveCostSource NUMERIC(19,4),
    AveCostRec NUMERIC(19,4),
    ListCostSource NUMERIC(19,4),
    ListCostRec NUMERIC(19,4),
    UserID VARCHAR(20),
    Status VARCHAR(1)
);
CREATE INDEX ixInvWDItemTransferRecord ON tbInvWDItemTransfer (RecordNumber, ReceivingItem);

CREATE TABLE tbInvWDKitItemTransfer (
    RecordNumber INTEGER NOT NULL,
    SourceItem VARCHAR(20),
    ReceivingItem VARCHAR(20) NOT NULL,
    SourceLocation VARCHAR(10),
    TargetLocationID VARCHAR(10),
    DocumentNo VARCHAR(30),
    TransDate TIMESTAMP,
    QtyTransferred DOUBLE PRECISION,
    QtyReceived DOUBLE PRECISION,
    AveCostSource NUMERIC(19,4),
    AveCostRec NUMERIC(19,4),
    ListCostSource NUMERIC(19,4),
    ListCostRec NUMERIC(19,4),
    UserID VARCHAR(20),
    Status VARCHAR(1)
);
CREATE INDEX ixInvWDKitItemTransferRecord ON tbInvWDKitItemTransfer (RecordNumber, ReceivingItem);

-- Count adjustments and credit-memo adjustments; append only. Purpose is the justification.
CREATE TABLE tbInvAdjustment (
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    TransNum VARCHAR(30),
    TransDate TIMESTAMP NOT NULL,
    OldBalance DOUBLE PRECISION,
    NewBalance DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    CorrectionDate TIMESTAMP NOT NULL,
    UserID VARCHAR(20) NOT NULL,
    ExpiryDate DATE,
    Purpose VARCHAR(255)
);
CREATE INDEX ixInvAdjustmentDoc ON tbInvAdjustment (LocationID, TransNum);
CREATE INDEX ixInvAdjustmentPurpose ON tbInvAdjustment (Purpose);

-- Random count lists: TransNum 0 for the first list; ListType 0 drugs, 1 supplies.
CREATE TABLE tbInvPhysicalCountHistory (
    TransNum INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    ItemName VARCHAR(200),
    ItemDesc VARCHAR(200),
    OnHand DOUBLE PRECISION,
    PhysicalCount DOUBLE PRECISION,
    ListType INTEGER NOT NULL,
    IsPrinted SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (TransNum, ItemID)
);
