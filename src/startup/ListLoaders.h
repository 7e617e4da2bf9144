#pragma once
// The drop-down lists many windows share: locations, payment terms, PO levels, procurement
// methods, receiving transaction types, card types, item classifications, currencies and kits.
// Each loader runs one statement and fills the box; when the statement gives no row the box keeps
// its earlier list. The chosen key is the box's BoundText; the Tag carries the key the window
// reads ("0" when the list has a bound key, otherwise the preselected entry's key).
#include "ui/DataCombo.h"

namespace modInventory {

// Locations: the user's own (UserLocationsOnly), or the active warehouses and/or dispensing areas,
// the locations that may order, or all active ones. SetDefault selects the workstation's default
// location; at site Q7TX a PresetLocation wins over it. A failure shows
// "Called from: Sub LoadLocation -" with its description; a database failure that says itself (the
// server away, the database busy) goes to the caller unchanged.
void LoadLocation(ui::DataCombo& Combo, bool Dispensing = false, bool SetDefault = false, bool Warehouse = false,
                  bool AllowOrderOnly = false, bool UserLocationsOnly = false, const QString& PresetLocation = QString());
// Receiving transaction types; the first one is shown and its ID is the Tag. A failure shows the
// "Application Error" box and ends the program.
void LoadTransType(ui::DataCombo& Combo, bool IsAuto);
// Active payment terms by name (key TermsID). Failures go to the caller.
void LoadTerms(ui::DataCombo& Combo);
// PO levels by ID. A failure shows the error notice.
void LoadPOLevels(ui::DataCombo& Combo);
// Active procurement methods by name (key ID). Failures go to the caller.
void LoadProcurementMethods(ui::DataCombo& Combo);
// Card types; the first one is shown and its ID is the Tag. Failures go to the caller.
void LoadCardType(ui::DataCombo& Combo);
// Active item classifications by name (key the classification ID); the starter classification
// is shown and its ID is the Tag. A failure shows "Called from: Sub LoadItemClass -", save one that
// says itself, which goes to the caller as for LoadLocation.
void LoadItemClass(ui::DataCombo& Combo);
// The local currency (ID 0) and the currencies with their value, by ID. A failure shows
// "Error loading Currency Table...".
void LoadCurrency(ui::DataCombo& Combo);
// Kits; the first one is shown and its ID is the Tag. Failures go to the caller.
void LoadKit(ui::DataCombo& Combo);

// Splits a list text whose key rides in its last ten characters into the name and the key.
ui::DataCombo::Entry splitKeyedText(const QString& text);

} // namespace modInventory
