/*
 * Runs typing a supplier code and browsing for one through a single lookup: browseSuppliers raises
 * m_browse and calls the window's txtSupplierCode_Validate, which has to call findSupplier.
 */
#include "returns/SupplierBoxHalf.h"

#include "records/clsSupplier.h"
#include "startup/modInventory.h"

#include <QLineEdit>

namespace returns {

void SupplierBoxHalf::setUpSupplierBox(QLineEdit* code, QLineEdit* name)
{
    m_code = code;
    m_name = name;
}

bool SupplierBoxHalf::findSupplier()
{
    const bool browse = m_browse;
    // Lowered before any return, so a cancelled browse cannot make the next blank code open the
    // whole list.
    m_browse = false;
    if (m_code->text().trimmed().isEmpty() && !browse) {
        m_name->clear();
        return true;
    }
    clsSupplier supplier;
    supplier.setActiveConnection(modInventory::Connection());
    if (!supplier.SearchSupplier(browse ? QString() : m_code->text().trimmed())) return false;
    m_code->setText(supplier.SupplierID);
    m_name->setText(supplier.SupplierName);
    return true;
}

bool SupplierBoxHalf::browseSuppliers()
{
    m_browse = true;
    m_code->setFocus();
    bool cancel = false;
    txtSupplierCode_Validate(cancel);
    return !cancel;
}

} // namespace returns
