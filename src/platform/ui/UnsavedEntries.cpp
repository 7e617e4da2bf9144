#include "ui/UnsavedEntries.h"

#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"
#include "ui/GridModel.h"
#include "ui/LeaveBox.h"
#include "ui/Ui.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWidget>

namespace ui {

void UnsavedEntries::leaveOut(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls) m_leftOut.append(QPointer<QWidget>(w));
}

void UnsavedEntries::countCells(FlexGrid* grid)
{
    m_grids.append(QPointer<FlexGrid>(grid));
}

void UnsavedEntries::markSaved()
{
    m_saved = state();
    m_marked = true;
    ++m_marks;
}

bool UnsavedEntries::changed() const
{
    return m_marked && state() != m_saved;
}

namespace {

// The window a question is about, in front of the others (restored when minimized, the active
// sub-window of its work area), so that the user sees whose typing the answer decides.
void bringForward(QWidget* window)
{
    QWidget* frame = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame = sub;
        if (sub->isMinimized()) sub->showNormal();
        if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    } else if (window->isMinimized()) {
        window->showNormal();
    }
    frame->raise();
    if (frame->isWindow()) frame->activateWindow();
}

} // namespace

QString UnsavedEntries::questionTitle() const
{
    const QString caption = m_window->windowTitle().trimmed();
    return caption.isEmpty() ? QStringLiteral("Inventory") : caption;
}

bool UnsavedEntries::mayClose(QAbstractButton* save) const
{
    if (!changed()) return true;
    // Several windows closed together (Exit) are asked one after the other: each question comes
    // with its window in front and names it.
    bringForward(m_window);
    // Enter answers Cancel: a key pressed by habit neither saves an unfinished entry nor drops it.
    switch (MsgBox(QStringLiteral("Save changes?"), Buttons::YesNoCancel, Icon::Question, questionTitle(), Answer::Cancel)) {
    case Answer::Yes: {
        // Yes saves what a click on SAVE saves, through the click itself: whatever the window
        // decides about SAVE (its enabling, the checks and questions of its click) decides here too.
        const QPointer<QWidget> typedIn = m_window->focusWidget();
        if (!leaveTypedBox(m_window)) return false;
        if (!save || !save->isEnabled() || !save->isVisibleTo(m_window)) {
            // A click on a disabled button stores nothing; the clerk goes on where the typing was.
            if (typedIn && typedIn != m_window && typedIn->isEnabled() && typedIn->isVisible()) typedIn->setFocus(Qt::OtherFocusReason);
            return false;
        }
        const int marks = m_marks;
        save->click();
        return m_marks != marks && !changed();
    }
    case Answer::No: return true;
    default: return false;
    }
}

QStringList UnsavedEntries::state() const
{
    QStringList out;
    const auto cellsOf = [](const GridModel* m) {
        QStringList cells;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) cells << m->text(r, c);
        return QString::number(m->rowCount()) + QLatin1Char('|') + cells.join(QChar(0x1f));
    };
    for (const QPointer<FlexGrid>& g : m_grids)
        if (g) out << g->objectName() + QLatin1Char('=') + cellsOf(g->gridModel());
    const QList<QWidget*> all = m_window->findChildren<QWidget*>();
    auto leftOut = [this](const QWidget* w) {
        for (const QWidget* p = w; p && p != m_window; p = p->parentWidget()) {
            for (const QPointer<QWidget>& l : m_leftOut)
                if (l.data() == p) return true;
            // A grid-entry control counts by its cells; its editor and buttons are parts of it.
            if (p != w && qobject_cast<const GridEntryEngine*>(p)) return true;
            // The line edit inside a combo or date box counts through its box.
            if (p != w && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p))) return true;
        }
        return false;
    };
    for (const QWidget* w : all) {
        if (leftOut(w)) continue;
        const QString name = w->objectName() + QLatin1Char('=');
        if (auto* e = qobject_cast<const GridEntryEngine*>(w)) {
            out << name + cellsOf(e->grid()->gridModel());
        } else if (auto* le = qobject_cast<const QLineEdit*>(w)) {
            if (!le->isReadOnly()) out << name + le->text();
        } else if (auto* pe = qobject_cast<const QPlainTextEdit*>(w)) {
            if (!pe->isReadOnly()) out << name + pe->toPlainText();
        } else if (auto* te = qobject_cast<const QTextEdit*>(w)) {
            if (!te->isReadOnly()) out << name + te->toPlainText();
        } else if (auto* cb = qobject_cast<const QComboBox*>(w)) {
            out << name + cb->currentText();
        } else if (auto* sb = qobject_cast<const QAbstractSpinBox*>(w)) {
            out << name + sb->text();
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            out << name + (static_cast<const QAbstractButton*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    return out;
}

} // namespace ui
