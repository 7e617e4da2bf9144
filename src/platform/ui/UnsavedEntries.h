#pragma once
// The entries an entry window holds that are not saved yet, and the one question asked before a
// close would drop them: "Save changes?" (Yes clicks SAVE, No discards, Cancel keeps the window
// open; Enter answers Cancel), titled with the window's caption and asked with the window in front.
//
// What counts is what the user can change: the texts of line, text, combo and date boxes that take
// typing, check boxes, option buttons and the cells of grid-entry controls. Read-only boxes and
// plain lists do not; controls the window fills itself (figures of the current line, print
// options) are left out by the window.
#include <QPointer>
#include <QStringList>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace ui {

class FlexGrid;

class UnsavedEntries {
public:
    explicit UnsavedEntries(QWidget* window) : m_window(window) {}

    void leaveOut(std::initializer_list<QWidget*> controls);
    // A plain grid whose rows the window writes from what the user typed elsewhere (a lines grid
    // filled by an OK button) counts by its cells too.
    void countCells(FlexGrid* grid);
    // What the controls hold now is what is saved: called after a load and after a save.
    void markSaved();
    // Whether anything differs from what was saved (nothing before the first markSaved).
    bool changed() const;
    // Before the window drops its entries. Unchanged: true at once. Changed: asks "Save changes?".
    // Yes is a click on `save`, the window's SAVE: the box being typed in is left as the click
    // leaves it (ui/LeaveBox.h), then the button is pressed as a click presses it; the window may
    // close when the click saved (markSaved) and nothing typed is left unsaved. A button disabled
    // or hidden by then is not pressed, and a check, refusal or question answered No keeps the
    // window open with what was typed (also where the refusal put a box back as it was loaded):
    // nothing is stored that the click would not store. No gives true, Cancel false.
    // True when the window may close. The question comes with the window in front (the active
    // sub-window of its work area) and its title is the window's caption.
    bool mayClose(QAbstractButton* save) const;

private:
    // The title of the question: the window's caption ("Inventory" for a window without one).
    QString questionTitle() const;
    QStringList state() const;

    QWidget* m_window;
    QList<QPointer<QWidget>> m_leftOut;
    QList<QPointer<FlexGrid>> m_grids;
    QStringList m_saved;
    bool m_marked = false;
    int m_marks = 0;   // markSaved calls: a save took place
};

} // namespace ui
