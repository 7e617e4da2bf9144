#pragma once
// The two purchase-order pickers' grids: the list of orders and the lines of one order, as both
// show them.
#include "db/Row.h"

class QGroupBox;
namespace ui { class FlexGrid; }

namespace pickers {

// The order list's column that holds the record number.
constexpr int listRecordColumn = 5;
// The columns of an order's lines (the line procedure's order).
enum LineColumn { lineName = 0, lineQty = 1, lineAmount = 2, lineCode = 3, linePacking = 4, lineSequence = 5, lineOrigQty = 6,
                  lineFree = 7, lineDiscount = 8, lineAddDiscount = 9, lineVAT = 10, lineNetCost = 11, lineRIV = 12, lineCount = 13 };

// The orders: P.O. #, date, total, requisition, its date, record number, invoice, remarks. The
// single picker hides the record number, the multi-PO picker the invoice.
void fillOrderList(ui::FlexGrid& grid, const db::Rows& rows, bool multi);
// The lines of an order, name, quantity, amount, code, packing and sequence shown.
void fillLineList(ui::FlexGrid& grid, const db::Rows& rows);
// The frame the user chooses in has its caption in red.
void markActiveFrame(QGroupBox* list, QGroupBox* details, bool listActive);
// Texts of the line values as the grids show them (amounts with two decimals, no grouping).
QString quantityText(const QVariant& v);
QString amountText(const QVariant& v);

} // namespace pickers
