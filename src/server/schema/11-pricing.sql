-- Selling prices by room class and price range, and card-type discounts.

-- The hospital's room classes (shared master file). The rates window shows SELECT * in this
-- column order. Mark-ups in percent.
CREATE TABLE BUILD_FILE.TbCoRoomClass (
    RoomClassID VARCHAR(10) NOT NULL PRIMARY KEY,
    RoomClass VARCHAR(50),
    RoomRateMarkUp DOUBLE PRECISION,
    HMORoomRateMarkUp DOUBLE PRECISION
);

-- The room classes as they stood after each save of their rates (append only).
CREATE TABLE TbCoRoomClass_Logs (
    RoomClassID VARCHAR(10) NOT NULL,
    RoomClass VARCHAR(50),
    RoomRateMarkUp DOUBLE PRECISION,
    HMORoomRateMarkUp DOUBLE PRECISION,
    UserID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL
);

-- Cost ranges (CSR, and pharmacy "PH"); ranges do not overlap. PriceID is given by the database.
CREATE TABLE tbinvPriceRange (
    PriceID @AUTOID@,
    Min NUMERIC(19,4) NOT NULL,
    Max NUMERIC(19,4) NOT NULL
);

CREATE TABLE tbinvPriceRangePH (
    PriceID @AUTOID@,
    Min NUMERIC(19,4) NOT NULL,
    Max NUMERIC(19,4) NOT NULL
);

-- The mark-ups of each range per room class (percent; the second applies on top of the first).
CREATE TABLE tbInvPriceRangeRate (
    PriceID INTEGER NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    RoomRateMarkUp DOUBLE PRECISION,
    RoomRateMarkUp2 DOUBLE PRECISION,
    PRIMARY KEY (PriceID, RoomClassID)
);

CREATE TABLE tbInvPriceRangeRatePH (
    PriceID INTEGER NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    RoomRateMarkUp DOUBLE PRECISION,
    RoomRateMarkUp2 DOUBLE PRECISION,
    PRIMARY KEY (PriceID, RoomClassID)
);

CREATE TABLE tbInvPriceRangeRate_logs (
    PriceID INTEGER NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    RoomRateMarkUp DOUBLE PRECISION,
    UserID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL,
    RoomRateMarkUp2 DOUBLE PRECISION
);

CREATE TABLE tbInvPriceRangeRatePH_logs (
    PriceID INTEGER NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    RoomRateMarkUp DOUBLE PRECISION,
    UserID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL,
    RoomRateMarkUp2 DOUBLE PRECISION
);

-- Selling prices of an item at a location per room class. RoomRate NULL when no range or rate
-- applied. ListCost is the master's list cost (five decimals).
CREATE TABLE tbInvSocialize (
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    ListCost DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    RoomRate DOUBLE PRECISION,
    RoomRate2 DOUBLE PRECISION,
    SellingPriceIn NUMERIC(19,4),
    SellingPriceOut NUMERIC(19,4),
    PRIMARY KEY (LocationID, ItemID, RoomClassID)
);
CREATE INDEX ixInvSocializeItem ON tbInvSocialize (ItemID);

-- The same for HMO patients; eight columns in this order.
CREATE TABLE tbInvSocialize_HMO (
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    ListCost DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    HMORoomRate DOUBLE PRECISION,
    SellingPriceIn NUMERIC(19,4),
    SellingPriceOut NUMERIC(19,4),
    PRIMARY KEY (LocationID, ItemID, RoomClassID)
);
CREATE INDEX ixInvSocializeHMOItem ON tbInvSocialize_HMO (ItemID);

-- Every row written to the two tables above, with the user and the server time (append only).
CREATE TABLE tbinvSocializePriceChangeLog (
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    ListCost DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    RoomRate DOUBLE PRECISION,
    RoomRate2 DOUBLE PRECISION,
    SellingPriceIn NUMERIC(19,4),
    SellingPriceOut NUMERIC(19,4),
    UserID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL
);
CREATE INDEX ixInvSocializeLogItem ON tbinvSocializePriceChangeLog (LocationID, ItemID);

CREATE TABLE tbinvSocializePriceChangeLog_HMO (
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    RoomClassID VARCHAR(10) NOT NULL,
    ListCost DOUBLE PRECISION,
    AverageCost NUMERIC(19,4),
    HMORoomRate DOUBLE PRECISION,
    SellingPriceIn NUMERIC(19,4),
    SellingPriceOut NUMERIC(19,4),
    UserID VARCHAR(20) NOT NULL,
    TransDate TIMESTAMP NOT NULL
);
CREATE INDEX ixInvSocializeLogHMOItem ON tbinvSocializePriceChangeLog_HMO (LocationID, ItemID);

-- Items discounted for holders of a card type: discounts (percent) for a first and a second
-- period of TimePeriod months, the quantity allowed, a fixed price. Status 0 active, 1 inactive.
CREATE TABLE tbPharmaDiscountedItems (
    CardTypeID INTEGER NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    TimePeriod DOUBLE PRECISION,
    FDiscount DOUBLE PRECISION,
    SDiscount DOUBLE PRECISION,
    Quantity DOUBLE PRECISION,
    FixedPrice NUMERIC(19,4),
    Status INTEGER,
    PRIMARY KEY (CardTypeID, ItemID)
);
