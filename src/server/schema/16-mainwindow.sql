-- The main window's alerts.

-- The for-order alert asks every few seconds whether a stock row of the user's locations is below
-- its minimum. The rows are indexed by location and by how far their stock stands above the
-- minimum, so the question seeks the rows below zero of each location however large the stock
-- file; the index also gives PostgreSQL the statistics of that expression (a partial index would
-- not, and the planner would read the whole table). sp_Inv_checkForOrder writes the expression
-- exactly so, as both planners need.
CREATE INDEX ixInventBelowMinimum ON tbInvent (LocationID, (COALESCE(OnHand, 0) - MinStockLevel));
