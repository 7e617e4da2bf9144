-- Batch selling-price updates: each posting works on its own session's rows.

-- The outbox carries the posting session's key: a batch posting writes and applies only its own
-- rows. The per-location item window's rows keep the empty key.
CREATE TABLE tbInvUpdatePrice_New (
    SessionKey VARCHAR(40) NOT NULL DEFAULT '',
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    UpdateType VARCHAR(1) NOT NULL,
    PRIMARY KEY (SessionKey, LocationID, ItemID)
);
INSERT INTO tbInvUpdatePrice_New (SessionKey, LocationID, ItemID, UpdateType)
SELECT '', LocationID, ItemID, UpdateType FROM tbInvUpdatePrice;
DROP TABLE tbInvUpdatePrice;
ALTER TABLE tbInvUpdatePrice_New RENAME TO tbInvUpdatePrice;

-- Who changed a price: 'M' the item master, 'L' the per-location item window, 'B' the batch
-- update, 'H' the HMO batch update.
ALTER TABLE tbInvChangePrice ADD COLUMN Source VARCHAR(1);

-- The proposal of a batch update, per session and kind ('I', 'O' regular in/out-patient, 'HI',
-- 'HO' HMO): computed when the window loads a location, shown, printed and applied from here.
-- OldPrice is the location's price when the proposal was computed: the apply leaves a row whose
-- price has changed since.
CREATE TABLE tbInvRptPriceIncrease (
    SessionKey VARCHAR(40) NOT NULL,
    PriceKind VARCHAR(2) NOT NULL,
    LocationID VARCHAR(10) NOT NULL,
    ItemID VARCHAR(20) NOT NULL,
    UpdateMark VARCHAR(1),
    ItemName VARCHAR(410),
    ListCost DOUBLE PRECISION,
    Packing INTEGER,
    AverageCost NUMERIC(19,4),
    Markup DOUBLE PRECISION,
    OldPrice NUMERIC(19,4),
    NewPrice NUMERIC(19,4),
    CurrentPrice NUMERIC(19,4),
    Location VARCHAR(100),
    ExcludeCode VARCHAR(1),
    VAT DOUBLE PRECISION,
    SupplyFormula VARCHAR(1),
    PRIMARY KEY (SessionKey, PriceKind, LocationID, ItemID)
);
