#pragma once
// The main window's menus as one table, in menu order: every item of the four menus with its
// action's objectName, its caption as the users know it (typing errors, "&" and trailing blanks
// included), its shortcut, its state when created, and its command.
#include <QString>
#include <functional>
#include <vector>

class frmInvMain;

namespace menu {

enum State : unsigned {
    Shown = 0,
    Hidden = 1,      // created hidden
    Disabled = 2,    // created disabled
};

struct Item;
// A command: what choosing the item does. Empty for separators, submenus and the items that
// have no command (choosing them does nothing).
using Command = std::function<void(frmInvMain&, const Item&)>;

struct Item {
    const char* parent;     // objectName of the menu that holds it
    const char* name;       // objectName of its action (and of the submenu it opens)
    const char* caption;    // "-" is a separator
    const char* shortcut;   // "Ctrl+O" or ""
    unsigned state;
    bool submenu;
    Command command;

    bool isSeparator() const;
    // The handler the error box names: the item's name and "_Click" (one item is spelt as the
    // box has always shown it).
    QString handler() const;
};

// The four top-level menus, in the menu bar's order.
struct TopMenu {
    const char* name;
    const char* caption;
    unsigned state;
};
const std::vector<TopMenu>& topMenus();

// Every item, in menu order; a submenu's items follow it.
const std::vector<Item>& items();
// The item of that action name, or null.
const Item* find(const char* name);

} // namespace menu
