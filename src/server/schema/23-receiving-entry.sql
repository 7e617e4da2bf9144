-- Receiving entry: the locations whose items are regulated drugs (a report holding one of their
-- items needs the permit of the drug agency), and the indexes of the entry's lookups.

CREATE TABLE tbInvPDEALocation (
    LocationID VARCHAR(10) NOT NULL PRIMARY KEY
);
INSERT INTO tbInvPDEALocation (LocationID) VALUES ('19');
INSERT INTO tbInvPDEALocation (LocationID) VALUES ('20');

-- The next multiple-PO number is the largest stored plus one.
CREATE INDEX ixInvRRHeaderMultiPO ON tbInvRRHeader (MultiPORecNum);
-- The invoices of a supplier at a location (invoice picker).
CREATE INDEX ixInvRRHeaderSupplier ON tbInvRRHeader (SupplierID, LocationID, SummaryCode);
