-- The purchase ledgers' lines: every posted delivery line and every posted line returned to a
-- supplier, a return taken off its supplier's purchases (its quantity and amounts negative, a
-- correction of a return back to positive). A return is read under the invoice it went back
-- against (the delivery of the same supplier and location whose invoice number the return names):
-- its purchase type, terms and emergency mark are that delivery's, so a ledger of one purchase
-- type nets the returns of its own deliveries; its document is its credit-memo number.
CREATE VIEW vwInvPurchaseLedger AS
SELECT H.RecordNumber, H.SummaryCode, H.LocationID, H.SupplierID, H.TransDate,
       COALESCE(H.RRNumber, '') AS RRNumber, 'RR ' || COALESCE(H.RRNumber, '') AS Document, COALESCE(H.TransNum, '') AS InvoiceNumber,
       H.PU_ID, H.TermsID, COALESCE(H.EmergencyPurchase, 0) AS EmergencyPurchase,
       D.ItemID, D.Quantity, COALESCE(D.NetCost, 0) AS NetCost,
       COALESCE(D.TotalNetCost, ROUND(CAST(D.Quantity * COALESCE(D.NetCost, 0) AS NUMERIC), 2)) AS Amount,
       COALESCE(D.TotalGrossAmount, ROUND(CAST(D.Quantity * COALESCE(D.ListCost, D.NetCost, 0) AS NUMERIC), 2)) AS GrossAmount,
       COALESCE(D.FreeGoods, 0) AS FreeGoods, 0 AS IsReturn
FROM tbInvRRHeader H
INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber
WHERE H.Status = 'P' AND H.SummaryCode = 'PU'
UNION ALL
SELECT H.RecordNumber, H.SummaryCode, H.LocationID, H.SupplierID, H.TransDate,
       'CM ' || COALESCE(H.TransNum, '') AS RRNumber, 'CM ' || COALESCE(H.TransNum, '') AS Document,
       COALESCE(NULLIF(H.DocNum, ''), I.TransNum, '') AS InvoiceNumber,
       COALESCE(I.PU_ID, H.PU_ID) AS PU_ID, COALESCE(I.TermsID, H.TermsID) AS TermsID,
       COALESCE(I.EmergencyPurchase, H.EmergencyPurchase, 0) AS EmergencyPurchase,
       D.ItemID, -D.Quantity AS Quantity,
       CASE WHEN D.Quantity <> 0 AND D.TotalNetCost IS NOT NULL
            THEN ROUND(CAST(D.TotalNetCost * 1.0 / D.Quantity AS NUMERIC), 4) ELSE COALESCE(D.NetCost, 0) END AS NetCost,
       -COALESCE(D.TotalNetCost, ROUND(CAST(D.Quantity * COALESCE(D.NetCost, 0) AS NUMERIC), 2)) AS Amount,
       -COALESCE(D.TotalGrossAmount, ROUND(CAST(D.Quantity * COALESCE(D.ListCost, D.NetCost, 0) AS NUMERIC), 2)) AS GrossAmount,
       CASE WHEN COALESCE(D.FreeGoods, 0) = 1
                 OR (EXISTS (SELECT 1 FROM tbInvRRDetails Y WHERE Y.RecordNumber = I.RecordNumber AND Y.ItemID = D.ItemID
                                                              AND COALESCE(Y.FreeGoods, 0) = 1)
                     AND NOT EXISTS (SELECT 1 FROM tbInvRRDetails Y WHERE Y.RecordNumber = I.RecordNumber AND Y.ItemID = D.ItemID
                                                                      AND COALESCE(Y.FreeGoods, 0) = 0))
            THEN 1 ELSE 0 END AS FreeGoods,
       1 AS IsReturn
FROM tbInvRRHeader H
INNER JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber
LEFT JOIN tbInvRRHeader I ON I.RecordNumber = (SELECT MIN(X.RecordNumber) FROM tbInvRRHeader X
                                               WHERE X.SummaryCode = 'PU' AND X.Status = 'P' AND X.SupplierID = H.SupplierID
                                                 AND X.LocationID = H.LocationID AND X.TransNum = H.DocNum)
WHERE H.Status = 'P' AND H.SummaryCode = 'RS';
