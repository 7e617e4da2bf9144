#pragma once
// The program's line half of the receiving entry window: the costing of the entry line, UPDATE
// LIST, the item-code entry, the purchase-order quantities, SAVE and the header lookups. It is
// installed at start-up; tests install it again after their own stand-ins.
#include "receiving/RRLineHalf.h"

namespace receiving {

RRLineHalf& programLineHalf();

// The item's classification is a drug's (type 'D'); an unknown item is none.
bool checkIfDrug(const QString& ItemID);

} // namespace receiving
