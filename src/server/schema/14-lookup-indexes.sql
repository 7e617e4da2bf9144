-- Indexes for the lookups of typed texts. A scanned or typed code is compared with its column
-- ignoring case and the blanks around it; each index holds the very expression the statement
-- compares, written the same way, so that both engines seek instead of reading the whole table.

CREATE INDEX ixInvMasterBarCodeKey ON tbInvMaster (UPPER(TRIM(BarCode)));
CREATE INDEX ixInvPOHeaderNumberKey ON tbInvPOHeader (UPPER(TRIM(PONumber)));
CREATE INDEX ixInvRRHeaderTransNumKey ON tbInvRRHeader (UPPER(TRIM(TransNum)), SupplierID);
CREATE INDEX ixInvWithdrawHeaderNumberKey ON tbInvWithdrawHeader (UPPER(TRIM(TransNum)));
CREATE INDEX ixInvLocationNameKey ON tbInvLocation (UPPER(TRIM(Location)));
CREATE INDEX ixInvSwitchKeyTrimmed ON tbInvSwitch (RTRIM(IDKey));

-- The user ID of the login, ignoring case. An index of an attached SQLite database is named
-- with the database, its table without; PostgreSQL names the table's schema.
-- @sqlite
CREATE INDEX PASSWORD.ixPasswordMainUserKey ON tbPasswordMain (UPPER(EmployeeId));
-- @end
-- @postgresql
CREATE INDEX ixPasswordMainUserKey ON PASSWORD.tbPasswordMain (UPPER(EmployeeId));
-- @end

-- Item name searches ignore case. SQLite's LIKE seeks a name prefix only in an index of the
-- NOCASE collation; a search inside the names reads that index whole, which holds what the
-- search filters on and is a tenth of the item file. PostgreSQL's ILIKE, prefix or contains,
-- seeks in a trigram index; where the
-- pg_trgm extension cannot be made (not installed, or no right to create it) the search reads
-- the table, and the schema still applies. New names go into the trigram index at once
-- (fastupdate off): a pending list of names, kept until the next vacuum, would be read whole by
-- every search after a bulk load. The semicolons of the block stand at line starts,
-- as the script runner ends a statement at a line that ends with one.
-- @sqlite
CREATE INDEX ixInvMasterNameNoCase ON tbInvMaster (ItemName COLLATE NOCASE, ItemStatus, ItemID);
-- @end
-- @postgresql
DO $$
BEGIN
    CREATE EXTENSION IF NOT EXISTS pg_trgm
    ; CREATE INDEX ixInvMasterNameTrigram ON tbInvMaster USING gin (ItemName gin_trgm_ops) WITH (fastupdate = off)
    ; EXCEPTION WHEN insufficient_privilege OR undefined_file OR feature_not_supported OR undefined_object THEN
        RAISE NOTICE 'pg_trgm is not available: item name searches read the table'
    ; END
$$;
-- @end
