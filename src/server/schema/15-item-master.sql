-- The item master's save: the duplicate check, the change record of its price changes at the
-- locations, and the rounding of the room-class price rebuild.

-- The duplicate check compares names ignoring case and the blanks around them.
CREATE INDEX ixInvMasterNameKey ON tbInvMaster (UPPER(TRIM(ItemName)));

-- A price change carried from the item master records the HMO and VA mark-ups and prices too
-- where a site keeps them at the locations.
ALTER TABLE tbInvChangePrice ADD COLUMN HMOMarkupIn DOUBLE PRECISION;
ALTER TABLE tbInvChangePrice ADD COLUMN HMOMarkupOut DOUBLE PRECISION;
ALTER TABLE tbInvChangePrice ADD COLUMN OldHMOPriceIn NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN OldHMOPriceOut NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN NewHMOPriceIn NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN NewHMOPriceOut NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN VAMarkupIn DOUBLE PRECISION;
ALTER TABLE tbInvChangePrice ADD COLUMN VAMarkupOut DOUBLE PRECISION;
ALTER TABLE tbInvChangePrice ADD COLUMN OldVAPriceIn NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN OldVAPriceOut NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN NewVAPriceIn NUMERIC(19,4);
ALTER TABLE tbInvChangePrice ADD COLUMN NewVAPriceOut NUMERIC(19,4);

-- The prices of the room-class rebuild, rounded to two (price ranges) or four (room classes)
-- decimals, a half to the even neighbour, on exact NUMERIC values. SQLite connections are given
-- the same functions by the program (server/procs/pricing/RoomRateRebuild).
-- @postgresql
CREATE FUNCTION fn_EvenRound2(v NUMERIC) RETURNS NUMERIC AS $$
    SELECT CASE WHEN abs(v * 100 - trunc(v * 100)) = 0.5 AND mod(trunc(v * 100), 2) = 0 THEN round(trunc(v * 100) / 100, 2)
                ELSE round(v, 2) END
$$ LANGUAGE SQL IMMUTABLE;
CREATE FUNCTION fn_EvenRound4(v NUMERIC) RETURNS NUMERIC AS $$
    SELECT CASE WHEN abs(v * 10000 - trunc(v * 10000)) = 0.5 AND mod(trunc(v * 10000), 2) = 0 THEN round(trunc(v * 10000) / 10000, 4)
                ELSE round(v, 4) END
$$ LANGUAGE SQL IMMUTABLE;
-- @end
