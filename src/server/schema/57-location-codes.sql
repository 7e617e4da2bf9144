-- A location's responsibility code and acronym take fifty characters each, as their boxes do.
-- SQLite keeps texts of any length under these types already.
-- @postgresql
ALTER TABLE tbInvLocation ALTER COLUMN RespCode TYPE VARCHAR(50);
ALTER TABLE tbInvLocation ALTER COLUMN RespAcronym TYPE VARCHAR(50);
-- @end
