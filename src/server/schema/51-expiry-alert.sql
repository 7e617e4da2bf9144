-- The main window's expiring-stock alert asks every few minutes whether a delivered line of the
-- user's locations expires within the coming days while its item is still in stock there. The
-- delivered lines are indexed by their expiry date, so the question seeks the lines of that window
-- of dates instead of reading every delivered line of the hospital at each poll.
CREATE INDEX ixInvRRDetailsExpiry ON tbInvRRDetails (ExpirationDate);
