// The grid-entry engine's keys, focus and mouse.
#include "ui/GridEntry.h"

#include "ui/KeyPress.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace ui {

namespace {

// The grid's key codes: the windows' (keyCodeOf), and the keys of numbers and signs a cell takes.
int gridKeyCodeOf(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Period: return 190;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Slash: return 191;
    default: return keyCodeOf(e);
    }
}

bool plainKey(const QKeyEvent* e)
{
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// ---- keys

void GridEntryEngine::keyDownStage(QObject* target, QKeyEvent* e, bool& consumed)
{
    int keyCode = gridKeyCodeOf(e);
    const int shift = shiftOf(e);
    if (keyCode == 0 && e->text().isEmpty()) return;
    const int original = keyCode;
    if (target == m_editor) {
        if (!isEditing()) return;
        m_keySerial = m_focusSerial;
        safely(QStringLiteral("txtKeyDown"), [&] { onKeyDownInEditor(keyCode, shift, e); });
    } else {
        // Only the grid's own keys: a key the editor left unused travels up through the grid too.
        if (!isEnabled() || QApplication::focusWidget() != m_grid) return;
        safely(QStringLiteral("KeyDown"), [&] { onKeyDownOnGrid(keyCode, shift, e); });
    }
    consumed = original != 0 && keyCode == 0;
}

void GridEntryEngine::onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e)
{
    (void)shift;
    if (!plainKey(e)) return;
    if (keyCode == 38 || keyCode == 40) {
        moveByKey(keyCode == 38 ? -1 : 1, 0);
        keyCode = 0;
    }
}

void GridEntryEngine::onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e)
{
    (void)shift;
    if (!plainKey(e)) return;
    switch (keyCode) {
    case 13:
        openEditor();
        keyCode = 0;
        return;
    case 37: moveByKey(0, -1); keyCode = 0; return;
    case 38: moveByKey(-1, 0); keyCode = 0; return;
    case 39: moveByKey(0, 1); keyCode = 0; return;
    case 40: moveByKey(1, 0); keyCode = 0; return;
    default: break;
    }
    const QString text = e->text();
    if (text.size() != 1 || text.at(0).unicode() < 32) return;
    // A character typed on the grid opens the editor and is typed into it.
    openEditor();
    if (isEditing() && m_editor->isVisible() && !m_editor->isReadOnly()) {
        QKeyEvent copy(QEvent::KeyPress, e->key(), e->modifiers(), text);
        QApplication::sendEvent(m_editor, &copy);
    }
    keyCode = 0;
}

void GridEntryEngine::keyPressStage(int& keyAscii)
{
    if (!isEditing()) return;
    safely(QStringLiteral("txtKeyPress"), [&] {
        onKeyPressInEditor(keyAscii);
        if (keyAscii == 0) return;
        if (keyAscii == 13) {
            keyAscii = 0;
            // A window that moved the focus on this Enter itself has already moved on.
            if (m_keySerial != m_focusSerial || windowFocus() != m_editor) return;
            enterPressed();
            return;
        }
        if (keyAscii <= 32) return;
        if (!cellEditable(editRow(), editCol()) && !cellSearch(editRow(), editCol())) {
            keyAscii = 0;
            return;
        }
        const KeyFilter& f = column(editCol()).filter;
        const QChar typed{char16_t(keyAscii)};
        QChar c = typed;
        if (f.upperCase && c.isLower()) c = c.toUpper();
        if (!f.accepted.isEmpty() && !f.accepted.contains(c)) {
            keyAscii = 0;
            return;
        }
        // The point is refused while the text holds one, also when that text is selected.
        if (f.onePoint && c == QLatin1Char('.') && m_editor->text().contains(QLatin1Char('.'))) {
            keyAscii = 0;
            return;
        }
        keyAscii = c.unicode();
    });
}

// ---- focus and mouse

void GridEntryEngine::editorFocusOut(Qt::FocusReason reason)
{
    if (m_busy || !m_editing) return;
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    ++m_focusSerial;
    const bool toGrid = QApplication::focusWidget() == m_grid;
    safely(QStringLiteral("txtEntry_LostFocus"), [&] {
        if (!endEdit()) {
            m_busy = true;
            m_editor->setFocus(Qt::OtherFocusReason);
            m_busy = false;
            return;
        }
        if (toGrid && reason == Qt::TabFocusReason) {
            if (advance()) openEditor();
        } else if (toGrid && reason != Qt::MouseFocusReason && m_mode == Mode::Live) {
            openEditor();   // the line grids keep an editor on the current cell while they have the focus
        }
    });
    m_skipGridFocusIn = QApplication::focusWidget() == m_grid;
}

bool GridEntryEngine::commitEditor()
{
    if (m_busy || !m_editing || m_mode != Mode::OnCommit) return true;
    bool committed = false;
    safely(QStringLiteral("txtEntry_LostFocus"), [&] { committed = endEdit(); });
    return committed;
}

void GridEntryEngine::gridFocusIn(Qt::FocusReason reason)
{
    if (m_busy) return;
    if (m_skipGridFocusIn) {
        m_skipGridFocusIn = false;
        return;
    }
    if (reason == Qt::PopupFocusReason || (reason == Qt::ActiveWindowFocusReason && m_gridHadFocus)) return;
    const bool first = !m_gridHadFocus;
    m_gridHadFocus = true;
    if (reason == Qt::MouseFocusReason) return;   // the click opens the editor
    safely(QStringLiteral("GotFocus"), [&] { onGridFocusIn(first); });
}

void GridEntryEngine::onGridFocusIn(bool firstTime)
{
    if (firstTime) openEditor();
}

bool GridEntryEngine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusOut) {
            editorFocusOut(static_cast<QFocusEvent*>(event)->reason());
            // Leaving the editor opened it again on the next cell (Tab), or kept it on a refused
            // entry: the focus is back in it, selected whole as it came. The line edit's own
            // handling of this focus-out, still to come, would drop that selection and hide the
            // caret, and the first key typed would go after the text instead of replacing it.
            if (m_editor->hasFocus()) return true;
        } else if (event->type() == QEvent::FocusIn) {
            m_advanceStart = -1;
            m_editor->selectAll();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            safely(QStringLiteral("DblClick"), [this] { onDoubleClick(); });
        }
    } else if (watched == m_grid) {
        if (event->type() == QEvent::FocusIn) gridFocusIn(static_cast<QFocusEvent*>(event)->reason());
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        // An entry refused by its check keeps the user in the editor.
        if (m_editing && m_editor->hasFocus()) return true;
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at.column() < firstDataCol()) return true;   // the fixed column is not entered
    }
    return QWidget::eventFilter(watched, event);
}

void GridEntryEngine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeEditor();
}

} // namespace ui
