/*
 * Bundles the workstation's pricing settings into one Rules value whose price function hands them
 * to ComputeSellingPrice.
 */
#include "pricing/PricingRules.h"

#include "startup/Computations.h"
#include "startup/modInventory.h"

namespace pricing {

sellingprice::Rules currentRules()
{
    sellingprice::Rules r;
    r.ListCost = modInventory::isListCost;
    r.CanConvert = modInventory::IsCanConvert;
    // Captures nothing, so roundings and VAT flags are read at each call. HMO is tested first: it
    // takes the in-patient rounding without VAT, whatever inPatient says.
    r.price = [](double cost, int packing, double markup, bool inPatient, bool hmo) {
        using namespace modInventory;
        if (hmo) return ComputeSellingPrice(cost, packing, markup, gdblInPatientRounding, false);
        return ComputeSellingPrice(cost, packing, markup, inPatient ? gdblInPatientRounding : gdblOutPatientRounding,
                                   inPatient ? gblnAddVATInPatient : gblnAddVATOutPatient);
    };
    return r;
}

} // namespace pricing
