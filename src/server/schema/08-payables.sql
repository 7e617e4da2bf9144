-- Requests for payment of supplier invoices.

-- Columns in the order of the header save procedure's arguments. Status NULL/'' open, "P" posted.
CREATE TABLE tbInvReqPaymentHeader (
    RecordNumber INTEGER NOT NULL PRIMARY KEY,
    Payee VARCHAR(500),
    TinNumber VARCHAR(30),
    AmountDue NUMERIC(19,4),
    DatePrepared DATE,
    DueDate DATE,
    SpecialInstructiions VARCHAR(1000),
    RequestedBy VARCHAR(20),
    RecommendedBy VARCHAR(20),
    ApprovedBy VARCHAR(20),
    RecievedBy VARCHAR(20),
    RFPNumber VARCHAR(30),
    SupplierID VARCHAR(20),
    Status VARCHAR(1)
);
CREATE INDEX ixInvReqPaymentSupplier ON tbInvReqPaymentHeader (SupplierID);

-- The invoices of a request; rewritten as a whole at each save. "N/A" where a number is not known.
CREATE TABLE tbInvReqPaymentDetails (
    RecordNumber INTEGER NOT NULL,
    Invoice VARCHAR(40),
    RRNumber VARCHAR(40),
    PONumber VARCHAR(40),
    CBPNumber VARCHAR(40),
    Amount NUMERIC(19,4),
    UserID VARCHAR(20)
);
CREATE INDEX ixInvReqPaymentDetailsRecord ON tbInvReqPaymentDetails (RecordNumber);
