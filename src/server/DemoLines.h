#pragma once
// The receiving lines of the demo hospital, costed as the receiving entry costs a line, so that
// their net, total and gross are what the program stores for such a line.
#include "server/procs/receiving/ReceivingPostProcs.h"

namespace server {

// The VAT of the demo's lines, in percent; their costs include it (the "VAT Inclusive" box ticked).
inline constexpr double kDemoVat = 12;

// A demo line: `quantity` packs at `listCost` each, no discount, deal or additional discount, the
// VAT included, the order line without VAT of its own, costed per pack (the demo's profile
// converts).
inline rrcosting::LineCost demoLineCost(double listCost, double quantity)
{
    rrcosting::LineCostInput in;
    in.listCost = listCost;
    in.quantity = quantity;
    in.vat = kDemoVat;
    in.vatInclusive = true;
    in.canConvert = true;
    return rrcosting::lineCost(in);
}

} // namespace server
