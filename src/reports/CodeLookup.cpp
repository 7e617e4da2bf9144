/*
 * Resolves a typed code to a record and writes the code and name back into two line edits that the
 * window owns and must keep alive. Leaving the box and pressing Enter both end in search(), which
 * calls the stored lookup; only leaving the box acts on its answer.
 */
#include "reports/CodeLookup.h"

#include "AppError.h"
#include "records/clsItemMaster.h"
#include "records/clsSupplier.h"
#include "ui/Ui.h"

#include <QLineEdit>

namespace reports {

CodeLookup::CodeLookup(QLineEdit& code, QLineEdit& name, Search search) : m_code(code), m_name(name), m_search(std::move(search)) {}

bool CodeLookup::search()
{
    if (m_code.text().trimmed().isEmpty()) {
        m_name.clear();
        return true;
    }
    try {
        QString code, name;
        // The lookup fills local strings, so a false answer leaves both boxes untouched.
        if (!m_search(m_code.text(), code, name)) return false;
        m_code.setText(code);
        m_name.setText(name);
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const AppError& e) {
        ui::MsgBox(e.description());
        // Answering true after the message keeps validate() from holding the focus in the box.
        return true;
    }
}

void CodeLookup::gotFocus() { m_code.selectAll(); }

void CodeLookup::validate(bool& Cancel)
{
    if (!search()) Cancel = true;
}

void CodeLookup::keyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        // Zeroing the key marks Enter as used up.
        KeyAscii = 0;
        search();
    }
}

CodeLookup::Search CodeLookup::itemMaster()
{
    return [](const QString& typed, QString& code, QString& name) {
        clsItemMaster item;
        if (!item.SearchItem(typed)) return false;
        code = item.ItemID;
        name = item.ItemName;
        return true;
    };
}

CodeLookup::Search CodeLookup::supplier()
{
    return [](const QString& typed, QString& code, QString& name) {
        clsSupplier supplier;
        if (!supplier.SearchSupplier(typed)) return false;
        code = supplier.SupplierID;
        name = supplier.SupplierName;
        return true;
    };
}

} // namespace reports
