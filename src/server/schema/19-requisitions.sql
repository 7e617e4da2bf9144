-- Requisitions: what two workstations working on one requisition need, and what the register
-- reads.

-- Every save, posting and deletion of a requisition raises EditCount in its transaction and
-- writes only while the count is the one its window loaded, so of two workstations on one
-- requisition the later writes nothing.
ALTER TABLE tbInvRIVHeader ADD COLUMN EditCount INTEGER NOT NULL DEFAULT 0;

-- Other windows find a requisition by its number alone: one number, one requisition.
DROP INDEX ixInvRIVHeaderNumber;
CREATE UNIQUE INDEX ixInvRIVHeaderNumber ON tbInvRIVHeader (RIVNumber);

-- The register lists the requisitions of the user's locations, newest first.
CREATE INDEX ixInvRIVHeaderLocation ON tbInvRIVHeader (LocationID, RIVDate);

-- The register shows the latest order made from each requisition.
CREATE INDEX ixInvPOHeaderRIV ON tbInvPOHeader (RIVNumber, RecordNumber);

-- A consolidated line lists every request order it came from, however many; a description is
-- the item's name and description together, or a text typed at one site. SQLite holds texts of
-- any length under these types already.
-- @postgresql
ALTER TABLE tbInvRIVDetails ALTER COLUMN DocNum TYPE TEXT;
ALTER TABLE tbInvRIVDetails ALTER COLUMN GenericName TYPE VARCHAR(500);
ALTER TABLE tbInvRIVDetails_Consolidated ALTER COLUMN Docnum TYPE TEXT;
ALTER TABLE tbInvRIVDetails_Consolidated ALTER COLUMN GenericName TYPE VARCHAR(500);
-- @end
