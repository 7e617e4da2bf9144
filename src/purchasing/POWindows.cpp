/*
 * Opens windows registered by name, runs them modally and reads their results back through Qt
 * properties, so callers need no header of the window's class. The order is openWindow, showModal,
 * then valueOf while the returned pointer still holds the window. findEmployee follows that path
 * when the typed ID is not on file.
 */
#include "purchasing/POWindows.h"

#include "records/clsEmployee.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>
#include <QMetaProperty>
#include <QWidget>

namespace poentry {

std::unique_ptr<QWidget> openWindow(const QString& name, const QString& caption, const QList<QPair<const char*, QVariant>>& values)
{
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    if (!w) {
        ui::MsgBox(QStringLiteral("%1: the window %2 is not built yet.").arg(caption, name), ui::Buttons::OK, ui::Icon::Information);
        return nullptr;
    }
    // Other areas build these windows; a value a window does not take is left out.
    for (const auto& [property, value] : values)
        if (w->metaObject()->indexOfProperty(property) >= 0) w->setProperty(property, value);
    if (w->objectName().isEmpty()) w->setObjectName(name);
    // Only the window's own base loads it (a plain dialog has none).
    ui::Window* window = ui::Window::of(w.get());
    // A failed load returns null, and the half-opened window is destroyed with the local pointer.
    if (window && window->widget() == w.get() && !window->load()) return nullptr;
    return w;
}

int showModal(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    return dialog ? ui::current().execModal(dialog) : 0;
}

QVariant valueOf(const QWidget* window, const char* name)
{
    if (!window || window->metaObject()->indexOfProperty(name) < 0) return {};
    return window->property(name);
}

EmployeeChoice findEmployee(const QString& typed, const QString& searchText)
{
    EmployeeChoice choice;
    clsEmployee& employee = modInventory::gclsEmployee;
    if (!typed.trimmed().isEmpty() && employee.Search(typed.trimmed())) {
        // Search leaves its match in the shared gclsEmployee, so the ID and name are copied out
        // before another lookup can replace them.
        choice.found = true;
        choice.ID = employee.EmployeeID;
        choice.Name = employee.CompleteName;
        return choice;
    }
    const auto picker = openWindow(QStringLiteral("frmDispenser"), QStringLiteral("List of Users"),
                                   {{"SearchString", searchText}});
    if (!picker) return choice;
    // The result code is ignored: only a non-blank Code counts as a choice.
    showModal(picker.get());
    const QString code = valueOf(picker.get(), "Code").toString().trimmed();
    if (code.isEmpty()) return choice;
    // Set before the lookup, so a code that is not on file returns chosen true with found false,
    // which callers can tell from a closed picker.
    choice.chosen = true;
    if (!employee.Search(code)) {
        ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return choice;
    }
    choice.found = true;
    choice.ID = employee.EmployeeID;
    choice.Name = employee.CompleteName;
    return choice;
}

} // namespace poentry
