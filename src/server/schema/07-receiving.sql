-- Receiving reports (deliveries "PU" and returns to suppliers "RS") and the conversions that
-- follow their posting.

-- RecordNumber is the largest plus one, read inside the saving transaction. RRNumber is "New"
-- until posting, and a correction entry shares its report's number, so it is not unique.
-- Status NULL open, "P" posted. TransNum is the supplier's invoice (or credit memo) number.
-- MultiPORecNum 0 (or NULL) for a report against one order; the next number is the largest plus one.
CREATE TABLE tbInvRRHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    RRNumber VARCHAR(30),
    LocationID VARCHAR(10) NOT NULL,
    SupplierID VARCHAR(20),
    TransDate TIMESTAMP NOT NULL,
    TransNum VARCHAR(30),
    PONumber VARCHAR(30),
    SummaryCode VARCHAR(2) NOT NULL,
    InvoiceDate TIMESTAMP,
    PODate TIMESTAMP,
    RIVNumber VARCHAR(30),
    RIVDate TIMESTAMP,
    RequisitionerUserID VARCHAR(20),
    Remarks VARCHAR(500),
    EmergencyPurchase SMALLINT,
    CorrectionEntry SMALLINT DEFAULT 0,
    PORecordNumber INTEGER,
    PU_ID INTEGER,
    DeliveryNum VARCHAR(30),
    DeliveryDate TIMESTAMP,
    TermsID INTEGER,
    OldRecordNumber INTEGER,
    Purchaser VARCHAR(20),
    MultiPORecNum INTEGER,
    InvoiceAmount NUMERIC(19,4),
    InvoiceDiscount NUMERIC(19,4),
    FreightCharge NUMERIC(19,4),
    PermitNum VARCHAR(30),
    PermitDate DATE,
    DocNum VARCHAR(30),
    Status VARCHAR(1),
    ApprovedBy VARCHAR(20),
    ApprovedDate TIMESTAMP,
    validateBy VARCHAR(20),
    PostingDate TIMESTAMP,
    Voucher VARCHAR(30),
    DeliveryStatus VARCHAR(30)
);
CREATE INDEX ixInvRRHeaderTransNum ON tbInvRRHeader (TransNum, SupplierID);
CREATE INDEX ixInvRRHeaderRRNumber ON tbInvRRHeader (RRNumber);
CREATE INDEX ixInvRRHeaderStatus ON tbInvRRHeader (SummaryCode, Status, LocationID);

-- The lines of a report (no key of their own). Quantity, NetCost and TotalNetCost are negative on
-- a correction entry. isUpdateAllLoc "Y"/"N", NULL read as "Y"; VatInclusive "Y"/"N".
CREATE TABLE tbInvRRDetails (
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    Quantity DOUBLE PRECISION NOT NULL,
    ListCost NUMERIC(19,4),
    Packing INTEGER,
    LotNumber VARCHAR(30),
    Discount DOUBLE PRECISION,
    Deal1 DOUBLE PRECISION,
    Deal2 DOUBLE PRECISION,
    ExpirationDate DATE,
    NetCost NUMERIC(19,4),
    QtyOrdered DOUBLE PRECISION,
    BackOrder DOUBLE PRECISION,
    TotalNetCost NUMERIC(19,4),
    VAT DOUBLE PRECISION,
    FreeGoods SMALLINT,
    Donation SMALLINT,
    Regular SMALLINT,
    PORecordNumber INTEGER,
    isADS SMALLINT,
    isTrans SMALLINT,
    VatInclusive VARCHAR(1),
    AverageCost NUMERIC(19,4),
    POSequenceNumber INTEGER,
    AddDiscount NUMERIC(19,4),
    PONumber VARCHAR(30),
    isConvertKit SMALLINT,
    isUpdateAllLoc VARCHAR(1),
    PriceStatus VARCHAR(1),
    TargetLocation VARCHAR(10),
    TotalGrossAmount NUMERIC(19,4),
    GrossAmount NUMERIC(19,4),
    dRIVNumber VARCHAR(20)
);
CREATE INDEX ixInvRRDetailsRecord ON tbInvRRDetails (RecordNumber, ItemID);
CREATE INDEX ixInvRRDetailsItem ON tbInvRRDetails (ItemID);
CREATE INDEX ixInvRRDetailsLot ON tbInvRRDetails (LotNumber);
CREATE INDEX ixInvRRDetailsPO ON tbInvRRDetails (PONumber);

-- Item-to-item conversions requested by a receiving report (Status NULL open, "P" done).
CREATE TABLE tbInvItemTransfer (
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
CREATE INDEX ixInvItemTransferRecord ON tbInvItemTransfer (RecordNumber, ReceivingItem);

-- Kit-to-items conversions requested by a receiving report (Status NULL open, "P" done).
CREATE TABLE tbInvKitConvert (
    RecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20),
    LocationID VARCHAR(10),
    Quantity DOUBLE PRECISION,
    ListCost NUMERIC(19,4),
    InvoiceNumber VARCHAR(30),
    UserID VARCHAR(20),
    TransDate TIMESTAMP,
    Status VARCHAR(1)
);
CREATE INDEX ixInvKitConvertRecord ON tbInvKitConvert (RecordNumber);
