#pragma once
// The rules by which this workstation prices an item (profile, roundings, VAT), for the batch
// selling-price update.
#include "server/procs/pricing/SellingPriceProcs.h"

namespace pricing {

sellingprice::Rules currentRules();

} // namespace pricing
