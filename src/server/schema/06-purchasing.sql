-- Purchase orders.

-- OrderStatus: U unprocessed, X receiving report saved, P processed, B back-ordered, C cancelled,
-- K closed. isPosted 1 once posted from the register. RecordNumber and (for "New") PONumber are
-- given by the header save procedure. ApprovedBy holds the signatory's ID or the approver's name.
-- ProcurementID is the procurement (at one site the procurement method) of the order.
CREATE TABLE tbInvPOHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    PONumber VARCHAR(30),
    OrderDate TIMESTAMP,
    SupplierID VARCHAR(20),
    LocationID VARCHAR(10),
    OrderStatus VARCHAR(1),
    isPosted SMALLINT,
    isPrinted SMALLINT,
    isVat SMALLINT,
    TermsID INTEGER,
    POLevelID INTEGER,
    Requisitioner VARCHAR(20),
    RIVNumber VARCHAR(20),
    RIVDate TIMESTAMP,
    TotalCost NUMERIC(19,4),
    Remarks VARCHAR(500),
    Footer VARCHAR(500),
    bitAccredited SMALLINT,
    bitDelivered SMALLINT,
    ProcurementID INTEGER,
    CurrencyID INTEGER,
    Discount DOUBLE PRECISION,
    FixedDiscount NUMERIC(19,4),
    EP SMALLINT,
    InvoiceNumber VARCHAR(30),
    EmployeeID VARCHAR(20),
    UserID VARCHAR(20),
    CancelDate TIMESTAMP,
    CancelledBy VARCHAR(20),
    killUserID VARCHAR(20),
    PreparedBy VARCHAR(20),
    RequestedBy VARCHAR(20),
    CheckedBy VARCHAR(20),
    ApprovedBy VARCHAR(100),
    RecommendedBy VARCHAR(20),
    DeliveryTerm VARCHAR(255),
    paymentterm VARCHAR(255),
    ReqLocID VARCHAR(10),
    OFNumber VARCHAR(30),
    assignnum VARCHAR(30),
    assigndate TIMESTAMP
);
CREATE INDEX ixInvPOHeaderNumber ON tbInvPOHeader (PONumber);
CREATE INDEX ixInvPOHeaderStatus ON tbInvPOHeader (OrderStatus, LocationID);
CREATE INDEX ixInvPOHeaderSupplier ON tbInvPOHeader (SupplierID);

-- One row per order line; SequenceNumber is given by the database (receiving refers to it as
-- POSequenceNumber). PONumber holds 'NEW' until the order has its number. Line OrderStatus:
-- U open, X on a saved receiving report, P served, B back-ordered, C cancelled. WithVAT "Y" marks
-- a VAT-inclusive line. StartDate/EndDate are the consumption period as the grid shows it.
CREATE TABLE tbInvPODetails (
    SequenceNumber @AUTOID@,
    RecordNumber INTEGER NOT NULL,
    PONumber VARCHAR(30),
    ItemID VARCHAR(20) NOT NULL,
    OrigItemID VARCHAR(20),
    LocationID VARCHAR(10),
    Quantity DOUBLE PRECISION,
    Packing INTEGER,
    UnitOfMeasureID INTEGER,
    UnitCost NUMERIC(19,4),
    TotalCost NUMERIC(19,4),
    Discount DOUBLE PRECISION,
    AddDiscount NUMERIC(19,4),
    NetAmount NUMERIC(19,4),
    WithVAT VARCHAR(1),
    Free DOUBLE PRECISION,
    DownTime DOUBLE PRECISION,
    MinStock DOUBLE PRECISION,
    AvgCons DOUBLE PRECISION,
    OnHand DOUBLE PRECISION,
    StartDate VARCHAR(10),
    EndDate VARCHAR(10),
    MinimumOrAverage SMALLINT,
    RIVNumber VARCHAR(20),
    RIVRecordNumber INTEGER,
    GLCode VARCHAR(20),
    ForOrderQty DOUBLE PRECISION,
    OrderStatus VARCHAR(1),
    BackOrder DOUBLE PRECISION,
    QuantityRecv DOUBLE PRECISION,
    RePONumber INTEGER,
    POItemDesc VARCHAR(255),
    RONumber VARCHAR(30)
);
CREATE INDEX ixInvPODetailsRecord ON tbInvPODetails (RecordNumber, ItemID);
CREATE INDEX ixInvPODetailsNumber ON tbInvPODetails (PONumber, ItemID);
CREATE INDEX ixInvPODetailsItem ON tbInvPODetails (ItemID);

-- Free goods of an order; rewritten as a whole at each save.
CREATE TABLE tbInvPOFree (
    PORecordNumber INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    Quantity DOUBLE PRECISION,
    PONumber VARCHAR(30),
    Amount NUMERIC(19,4)
);
CREATE INDEX ixInvPOFreeRecord ON tbInvPOFree (PORecordNumber);

-- The last PO number of each year, for the number preview of one site ("yyyy-nnnnn").
CREATE TABLE ponumnew (
    POYear INTEGER NOT NULL PRIMARY KEY,
    PONumber INTEGER NOT NULL
);
