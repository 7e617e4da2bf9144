#pragma once
// The code box of a report window with its name box beside it and its "..." button (an item or a
// supplier): the lookup on the typed code, and the box's handlers, which the window forwards.
//
//     m_item.emplace(*txtItemCode, *txtItemName, reports::CodeLookup::itemMaster());
//     void frmX::txtItemCode_Validate(bool& Cancel) { m_item->validate(Cancel); }
//
// search(): an empty code clears the name and passes; a code the lookup resolves (itself or
// through the lookup list it opens) is written back with its name; when nothing was chosen it
// answers false and leaves both boxes as they were; a failure of the lookup shows its box and
// passes. The typed code is a literal ("%" is no "all").
#include <QString>
#include <functional>

class QLineEdit;

namespace reports {

class CodeLookup {
public:
    // The lookup of the typed code: true with the chosen code and name, false when none was chosen.
    using Search = std::function<bool(const QString& typed, QString& code, QString& name)>;

    CodeLookup(QLineEdit& code, QLineEdit& name, Search search);

    bool search();
    // The code selected whole when the box gains the focus.
    void gotFocus();
    // Leaving the box: the focus stays while the lookup chose nothing.
    void validate(bool& Cancel);
    // Enter searches (in the windows whose keys reach their controls); other keys pass.
    void keyPress(int& KeyAscii);

    // The item master's lookup, and the supplier list's.
    static Search itemMaster();
    static Search supplier();

private:
    QLineEdit& m_code;
    QLineEdit& m_name;
    Search m_search;
};

} // namespace reports
