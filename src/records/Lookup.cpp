/*
 * Runs a lookup window from creation to result for both public functions. Each creates its window
 * by name, sets every input, then calls run, which loads the window and reads the answer from
 * modInventory::gvarLookupResult. The inputs must be set before run, because the search happens
 * during the load.
 */
#include "records/Lookup.h"

#include "AppError.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>
#include <memory>

namespace records {

namespace {

// The window of that name from the registry, as the interface it offers.
template <typename Interface>
std::pair<std::unique_ptr<QWidget>, Interface*> createLookup(const QString& name)
{
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    auto* lookup = dynamic_cast<Interface*>(w.get());
    // The QDialog test backs the unchecked static_cast in run, and the Window test the pointer run
    // uses without looking.
    if (!lookup || !qobject_cast<QDialog*>(w.get()) || !ui::Window::of(w.get()))
        throw AppError(429, QStringLiteral("records"), QStringLiteral("The lookup window %1 is not available.").arg(name));
    // The interface pointer refers to the widget itself, so it is valid only while the caller
    // keeps the unique_ptr.
    return {std::move(w), lookup};
}

// Loads the window unseen; takes the one match, or shows the window modally. The lookup result
// afterwards.
template <typename Interface>
QString run(QWidget* widget, Interface* lookup)
{
    ui::Window* window = ui::Window::of(widget);
    // Cleared first, or closing the window without a choice would return the previous lookup's
    // code.
    modInventory::gvarLookupResult = QString();
    if (!window->load()) return QString();   // its box has been shown
    if (lookup->blnExactMatch()) {
        modInventory::gvarLookupResult = lookup->SearchString();
        window->unload();
    } else {
        ui::current().execModal(static_cast<QDialog*>(widget));
        // The dialog may have unloaded itself on closing; only one still loaded is unloaded here.
        if (!window->isUnloaded()) window->unload();
    }
    return modInventory::gvarLookupResult.toString();
}

} // namespace

QString lookItemUp(const ItemLookupRequest& request)
{
    auto [widget, lookup] = createLookup<ItemLookupWindow>(QStringLiteral("frmItemLookup"));
    lookup->setActiveConnection(request.connection ? *request.connection : modInventory::Connection());
    lookup->setLocationName(request.locationName);
    lookup->setLocationID(request.locationId);
    lookup->setSearchString(request.searchString);
    lookup->setSupplierID(request.supplierId);
    lookup->setIsKit(request.isKit);
    return run(widget.get(), lookup);
}

QString lookCodeUp(int lookupType, const QString& searchString)
{
    auto [widget, lookup] = createLookup<CodeLookupWindow>(QStringLiteral("frmLookup"));
    lookup->setSearchString(searchString);
    lookup->setLookupType(lookupType);
    return run(widget.get(), lookup);
}

} // namespace records
