#include "ui/GridEntry.h"

#include "AppError.h"
#include "Decimal.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace ui {

namespace {

// Key codes as the handlers test them (letters and digits their capitals, F1 112, arrows 37 to
// 40, Enter 13, Esc 27, Delete 46), and Shift 1, Ctrl 2, Alt 4.
int keyCodeOf(const QKeyEvent* e)
{
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Period: return 190;
    case Qt::Key_Minus: return 189;
    case Qt::Key_Plus: return 187;
    case Qt::Key_Slash: return 191;
    default: return 0;
    }
}

int shiftOf(const QKeyEvent* e)
{
    int s = 0;
    if (e->modifiers() & Qt::ShiftModifier) s |= 1;
    if (e->modifiers() & Qt::ControlModifier) s |= 2;
    if (e->modifiers() & Qt::AltModifier) s |= 4;
    return s;
}

bool plainKey(const QKeyEvent* e)
{
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// The leading number of a text, 0 when it starts with none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// A typed number: in the workstation's format (as a committed cell shows it) or plainly typed.
bool numericText(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    value = QLocale().toDouble(t, &ok);
    if (ok) return true;
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch()) return false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

// A typed date: three numbers in the order of the workstation's short date format; a year of
// one or two digits falls in 1930 to 2029.
QDate typedDate(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QList<int> parts;
    QList<int> widths;
    for (auto it = digits.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        parts << m.captured().toInt();
        widths << int(m.capturedLength());
    }
    static const QRegularExpression shape(QStringLiteral("^\\s*\\d+\\D\\d+\\D\\d+\\s*$"));
    if (parts.size() != 3 || !shape.match(text).hasMatch()) return {};
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QList<QPair<int, QChar>> order{{int(format.indexOf(QLatin1Char('d'))), QLatin1Char('d')},
                                   {int(format.indexOf(QLatin1Char('M'))), QLatin1Char('M')},
                                   {int(format.indexOf(QLatin1Char('y'))), QLatin1Char('y')}};
    for (const auto& o : order)
        if (o.first < 0) order = {{0, QLatin1Char('M')}, {1, QLatin1Char('d')}, {2, QLatin1Char('y')}};
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        const QChar k = order.at(i).second;
        if (k == QLatin1Char('d')) d = parts.at(i);
        else if (k == QLatin1Char('M')) m = parts.at(i);
        else {
            y = parts.at(i);
            if (widths.at(i) <= 2) y += y < 30 ? 2000 : 1900;
        }
    }
    return QDate(y, m, d);
}

} // namespace

// The first look at every key of the grid-entry controls, before the windows' key handlers
// (installed on the application after the key dispatcher, so it runs first): key-down events
// in their order, as the handlers expect them.
class GridEntryKeys : public QObject {
public:
    static GridEntryKeys& instance()
    {
        static GridEntryKeys* keys = [] {
            auto* k = new GridEntryKeys(qApp);
            qApp->installEventFilter(k);
            return k;
        }();
        return *keys;
    }
    void add(QObject* target, GridEntryEngine* owner)
    {
        m_targets.insert(target, owner);
        connect(target, &QObject::destroyed, this, [this, target] { m_targets.remove(target); });
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const auto it = m_targets.constFind(obj);
        if (it == m_targets.constEnd()) return false;
        bool consumed = false;
        it.value()->keyDownStage(obj, static_cast<QKeyEvent*>(event), consumed);
        return consumed;
    }

private:
    using QObject::QObject;
    QHash<QObject*, GridEntryEngine*> m_targets;
};

namespace {
// Texts typed or pasted into the editor pass the column's filter: refused characters are dropped,
// letters turned into capitals where the column asks, a second point dropped.
class EntryValidator : public QValidator {
public:
    EntryValidator(std::function<QString(const QString&)> filter, QObject* parent)
        : QValidator(parent), m_filter(std::move(filter)) {}
    State validate(QString& input, int& pos) const override
    {
        const QString out = m_filter(input);
        if (out != input) {
            pos = int(std::min(m_filter(input.left(pos)).size(), out.size()));
            input = out;
        }
        return Acceptable;
    }

private:
    std::function<QString(const QString&)> m_filter;
};
} // namespace

// ------------------------------------------------------------------ engine

GridEntryEngine::GridEntryEngine(Mode mode, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    // The editor and the buttons lie over the grid as its siblings, made before it: the focus
    // chain follows the order of making, so Tab (and Enter, which the entry windows turn into a
    // Tab) leads from the editor to the grid. Inside the grid they would be part of its own chain.
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("txtEntry"));
    m_editor->setFrame(false);
    m_editor->hide();
    auto makeButton = [this](const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    m_browse = makeButton(QStringLiteral("cmdEntry"));
    m_browse->setText(QStringLiteral("..."));
    m_up = makeButton(QStringLiteral("cmdUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = makeButton(QStringLiteral("cmdDown"));
    m_down->setArrowType(Qt::DownArrow);
    connect(m_browse, &QToolButton::clicked, this, [this] { buttonClicked(0); });
    connect(m_up, &QToolButton::clicked, this, [this] { buttonClicked(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { buttonClicked(2); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdGrid"));
    m_grid->setTabKeyNavigation(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setRows(2);
    m_grid->setCols(2);
    layout->addWidget(m_grid);
    setFocusProxy(m_grid);
    // Over the grid, which was made after them.
    m_editor->raise();
    m_browse->raise();
    m_up->raise();
    m_down->raise();

    QFont bold = m_grid->font();
    bold.setBold(true);
    m_editor->setFont(bold);
    QPalette p = m_editor->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    m_editor->setPalette(p);
    m_editor->setValidator(new EntryValidator(
        [this](const QString& text) {
            if (!m_editing || !m_edit.isValid()) return text;
            const KeyFilter& f = column(m_edit.column()).filter;
            QString out;
            out.reserve(text.size());
            bool point = false;
            for (QChar c : text) {
                if (f.upperCase && c.isLower()) c = c.toUpper();
                if (!f.accepted.isEmpty() && !f.accepted.contains(c)) continue;
                if (f.onePoint && c == QLatin1Char('.')) {
                    if (point) continue;
                    point = true;
                }
                out += c;
            }
            return out;
        },
        m_editor));
    m_editor->setProperty(kKeepsEnter, true);
    m_grid->setProperty(kKeepsEnter, true);

    // The key dispatcher must stand before this control's own first look at keys.
    onKeyPress(m_editor, [this](int& KeyAscii) { keyPressStage(KeyAscii); });
    GridEntryKeys::instance().add(m_editor, this);
    GridEntryKeys::instance().add(m_grid, this);
    m_editor->installEventFilter(this);
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    GridModel* model = m_grid->gridModel();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_rowLocks.insert(m_rowLocks.begin() + std::min<size_t>(size_t(first), m_rowLocks.size()), size_t(last - first + 1), 0);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (size_t(first) < m_rowLocks.size())
            m_rowLocks.erase(m_rowLocks.begin() + first, m_rowLocks.begin() + std::min<size_t>(size_t(last + 1), m_rowLocks.size()));
        if (m_editing && !m_edit.isValid()) closeEditor(false);
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        syncColumns();
        syncRowLocks();
        if (m_editing && !m_edit.isValid()) closeEditor(false);
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_rowLocks.assign(m_rowLocks.size(), 0); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { currentChanged(); });
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { safely(QStringLiteral("grdGrid_Click"), [this] { onClick(); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { safely(QStringLiteral("grdGrid_DblClick"), [this] { onDoubleClick(); }); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_editor, &QLineEdit::textChanged, this, [this] { editorTextChanged(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A window losing or regaining activation is no move of the focus.
        if (!old || !now) return;
        const bool wasIn = isAncestorOf(old), isIn = isAncestorOf(now);
        if (wasIn != isIn) safely(isIn ? QStringLiteral("GotFocus") : QStringLiteral("LostFocus"), [&] { onFocusEnterLeave(isIn); });
    });
    syncColumns();
    syncRowLocks();
}

GridEntryEngine::~GridEntryEngine()
{
    // The parts go after this object's own code is gone: nothing they say on the way (a lost
    // focus, a changed current cell) may reach it.
    m_editing = false;
    m_editor->removeEventFilter(this);
    m_grid->removeEventFilter(this);
    m_grid->viewport()->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    m_grid->disconnect(this);
    m_grid->gridModel()->disconnect(this);
    m_grid->selectionModel()->disconnect(this);
    m_grid->horizontalScrollBar()->disconnect(this);
    m_grid->verticalScrollBar()->disconnect(this);
    m_grid->horizontalHeader()->disconnect(this);
    m_grid->verticalHeader()->disconnect(this);
    m_editor->disconnect(this);
}

// ---- handlers

void GridEntryEngine::declareEvent(const QString& event, const QList<QByteArray>& argumentTypes)
{
    m_events[event].types = argumentTypes;
}

QList<QByteArray> GridEntryEngine::eventArguments(const QString& event) const
{
    return m_events.value(event).types;
}

void GridEntryEngine::setHandler(const QString& event, const QList<QByteArray>& argumentTypes, Invoker invoker)
{
    auto it = m_events.find(event);
    if (it == m_events.end())
        throw AppError(424, objectName(), QStringLiteral("The grid %1 has no event %2.").arg(objectName(), event));
    if (it->types != argumentTypes) {
        QStringList want;
        for (const QByteArray& t : it->types) want << QString::fromLatin1(t);
        throw AppError(424, objectName(),
                       QStringLiteral("The handler of %1_%2 takes (%3).").arg(objectName(), event, want.join(QStringLiteral(", "))));
    }
    it->invoker = std::move(invoker);
}

void GridEntryEngine::on(const QString& event, std::function<void()> handler)
{
    setHandler(event, {}, [handler](void**) { handler(); });
}

void GridEntryEngine::on(const QString& event, std::function<void(bool&)> handler)
{
    setHandler(event, {"bool&"}, [handler](void** a) { handler(*static_cast<bool*>(a[0])); });
}

void GridEntryEngine::on(const QString& event, std::function<void(int&)> handler)
{
    setHandler(event, {"int&"}, [handler](void** a) { handler(*static_cast<int*>(a[0])); });
}

void GridEntryEngine::on(const QString& event, std::function<void(int&, int)> handler)
{
    setHandler(event, {"int&", "int"}, [handler](void** a) { handler(*static_cast<int*>(a[0]), *static_cast<int*>(a[1])); });
}

QString GridEntryEngine::windowName() const
{
    if (Window* w = Window::of(const_cast<GridEntryEngine*>(this))) return w->name();
    const QWidget* top = window();
    return top && top != this && !top->objectName().isEmpty() ? top->objectName() : objectName();
}

bool GridEntryEngine::raise(const QString& event, std::initializer_list<void*> args)
{
    const auto it = m_events.constFind(event);
    if (it == m_events.constEnd() || !it->invoker) return true;
    const Invoker invoker = it->invoker;   // a handler may set another one
    void* a[8] = {};
    int n = 0;
    for (void* p : args) a[n++] = p;
    return guard(windowName(), objectName() + QLatin1Char('_') + event, [&] { invoker(a); });
}

void GridEntryEngine::safely(const QString& what, const std::function<void()>& body)
{
    guard(windowName(), objectName() + QLatin1Char('_') + what, body);
}

// ---- settings

GridEntryEngine::ColumnOptions& GridEntryEngine::column(int col)
{
    if (col < 0 || col >= int(m_columns.size())) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    return m_columns[size_t(col)];
}

const GridEntryEngine::ColumnOptions& GridEntryEngine::column(int col) const
{
    if (col < 0 || col >= int(m_columns.size())) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    return m_columns[size_t(col)];
}

bool GridEntryEngine::rowLocked(int row) const
{
    const int r = row - m_grid->FixedRows();
    return r >= 0 && r < int(m_rowLocks.size()) && m_rowLocks[size_t(r)];
}

void GridEntryEngine::setRowLock(int row, bool locked)
{
    const int r = row - m_grid->FixedRows();
    if (r < 0 || r >= int(m_rowLocks.size())) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    m_rowLocks[size_t(r)] = locked ? 1 : 0;
    applyColumnSettings();
}

bool GridEntryEngine::cellEditable(int row, int col) const
{
    if (col < m_grid->FixedCols() || col >= int(m_columns.size())) return false;
    return !m_columns[size_t(col)].locked && !rowLocked(row);
}

bool GridEntryEngine::cellSearch(int row, int col) const
{
    if (col < m_grid->FixedCols() || col >= int(m_columns.size())) return false;
    const ColumnOptions& o = m_columns[size_t(col)];
    return o.locked && o.search && (o.button == 1 || o.browse) && !rowLocked(row);
}

std::optional<NumberRange> GridEntryEngine::rangeOf(const KeyFilter& filter)
{
    // Only filters of numbers: digits and the signs and point that go with them.
    if (filter.accepted.isEmpty() || filter.accepted.contains(QLatin1Char('/'))) return std::nullopt;
    return filter.accepted.contains(QLatin1Char('.')) ? NumberRange::money() : NumberRange::quantity();
}

void GridEntryEngine::syncColumns()
{
    m_columns.resize(size_t(std::max(0, m_grid->Cols())));
}

void GridEntryEngine::syncRowLocks()
{
    m_rowLocks.resize(size_t(m_grid->gridModel()->rowCount()), 0);
}

int GridEntryEngine::firstDataCol() const
{
    return m_grid->FixedCols();
}

bool GridEntryEngine::anyUnlockedColumn() const
{
    for (int c = firstDataCol(); c < int(m_columns.size()); ++c)
        if (!m_columns[size_t(c)].locked) return true;
    return false;
}

bool GridEntryEngine::isEditing() const
{
    return m_editing && m_edit.isValid();
}

int GridEntryEngine::editRow() const
{
    return isEditing() ? m_edit.row() + m_grid->FixedRows() : -1;
}

int GridEntryEngine::editCol() const
{
    return isEditing() ? m_edit.column() : -1;
}

void GridEntryEngine::applyColumnSettings()
{
    if (!isEditing()) return;
    const ColumnOptions& o = column(m_edit.column());
    const bool editable = cellEditable(editRow(), editCol());
    m_editor->setReadOnly(!editable && !cellSearch(editRow(), editCol()));
    m_editor->setMaxLength(o.maxLength > 0 ? o.maxLength : 32767);
    // A text pasted into a number cell is checked whole; the column's title names it.
    if (editable && o.range) {
        QString caption = m_grid->FixedRows() > 0 ? m_grid->TextMatrix(0, m_edit.column()).trimmed() : QString();
        while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
        m_editor->setProperty(kCaption, caption);
        setNumberBox(m_editor, o.range);
    } else {
        setNumberBox(m_editor, std::nullopt);
    }
    showButtons(true);
    placeEditor();
}

// ---- the editor

QString GridEntryEngine::editorText() const
{
    return m_editor->text();
}

void GridEntryEngine::setEditorText(const QString& text)
{
    m_editor->setText(text);
}

void GridEntryEngine::editorTextChanged()
{
    if (m_loading || !isEditing()) return;
    safely(QStringLiteral("txtEntry_Change"), [this] { onEditorChanged(); });
}

void GridEntryEngine::showButtons(bool show)
{
    int kind = 0;
    if (show && isEditing()) {
        const ColumnOptions& o = column(m_edit.column());
        kind = o.button == 2 ? 2 : (o.browse || o.button == 1 ? 1 : 0);
    }
    m_browse->setVisible(kind == 1);
    m_up->setVisible(kind == 2);
    m_down->setVisible(kind == 2);
}

void GridEntryEngine::placeEditor()
{
    if (!isEditing()) return;
    const QPoint origin = m_grid->viewport()->mapTo(this, QPoint(0, 0));
    const QRect area(origin, m_grid->viewport()->size());
    const QRect cell = m_grid->visualRect(m_edit).translated(origin).intersected(area);
    QRect text = cell;
    if (m_browse->isVisible()) {
        const int w = std::min(FlexGrid::twips(315), cell.width() / 2);
        text.setWidth(cell.width() - w);
        m_browse->setGeometry(text.right() + 1, cell.top(), w, cell.height());
    } else if (m_up->isVisible()) {
        const int w = std::min(FlexGrid::twips(255), cell.width() / 2);
        text.setWidth(cell.width() - w);
        const int half = cell.height() / 2;
        m_up->setGeometry(text.right() + 1, cell.top(), w, half);
        m_down->setGeometry(text.right() + 1, cell.top() + half, w, cell.height() - half);
    }
    m_editor->setGeometry(text);
}

void GridEntryEngine::openEditor(const QString& showText)
{
    bool cancel = false;
    onEnterCellRequest(cancel);
    if (cancel) {
        closeEditor(false);
        return;
    }
    onFocusEntry();
    if (m_mode == Mode::OnCommit && m_editing) closeEditor(false);
    // A grid nobody has moved in yet starts at its first entry cell.
    if (!m_grid->currentIndex().isValid() && m_grid->gridModel()->rowCount() > 0 && firstDataCol() < m_grid->Cols())
        setCurrentCell(m_grid->FixedRows(), firstDataCol());
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !isEnabled()) return;
    const int row = current.row() + m_grid->FixedRows(), col = current.column();
    if (col < firstDataCol() || col >= int(m_columns.size())) return;
    if (m_mode == Mode::OnCommit && column(col).locked) {
        if (!m_grid->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_editing && m_edit == current && m_editor->isVisible()) {
        if (!m_editor->hasFocus()) {
            m_busy = true;
            m_editor->setFocus(Qt::OtherFocusReason);
            m_busy = false;
        }
        return;
    }
    // Moving on from an open editor keeps the focus in it: no focus is lost on the way.
    if (m_editing) {
        if (m_edit.isValid() && cellEditable(editRow(), editCol()) && m_mode == Mode::Live)
            m_grid->setTextMatrix(editRow(), editCol(), m_editor->text());
        m_editing = false;
    }
    m_edit = current;
    m_editing = true;
    m_loading = true;
    applyColumnSettings();
    m_editor->setText(showText.isEmpty() ? m_grid->TextMatrix(row, col) : showText);
    m_loading = false;
    m_editor->show();
    if (!m_editor->hasFocus()) {
        m_busy = true;
        m_editor->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }
    m_editor->selectAll();
    m_advanceStart = -1;
}

void GridEntryEngine::closeEditor(bool keepText)
{
    if (m_editing && keepText && m_edit.isValid() && cellEditable(editRow(), editCol()))
        m_grid->setTextMatrix(editRow(), editCol(),
                              m_mode == Mode::OnCommit ? formatCommitted(editCol(), m_editor->text()) : m_editor->text());
    m_editing = false;
    if (m_editor->hasFocus()) {
        m_busy = true;
        m_grid->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }
    m_loading = true;
    m_editor->clear();
    m_loading = false;
    m_editor->hide();
    showButtons(false);
}

bool GridEntryEngine::onValidate(const QString& text)
{
    (void)text;
    return true;
}

bool GridEntryEngine::endEdit()
{
    if (!m_editing) return true;
    if (!m_edit.isValid()) {
        closeEditor(false);
        return true;
    }
    // The first move out of an editor opened before the grid ever had the focus is refused once.
    if (m_refuseFirstLeave && !m_gridHadFocus) {
        m_gridHadFocus = true;
        return false;
    }
    const bool editable = cellEditable(editRow(), editCol());
    if (editable && !onValidate(m_editor->text())) return false;
    if (!m_editing) return true;   // the handler put the editor away itself
    closeEditor(true);
    if (editable) onAfterValidate();
    return true;
}

QString GridEntryEngine::formatCommitted(int col, const QString& text) const
{
    const KeyFilter& f = column(col).filter;
    switch (f.format) {
    case KeyFilter::Format::TwoDecimals: {
        double v = 0;
        if (!numericText(text, v) || !decimal::representable(v)) return text;
        return QLocale().toString(decimal::roundHalfEven(v, 2), 'f', 2);
    }
    case KeyFilter::Format::ShortDate: {
        const QDate d = typedDate(text);
        return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : text;
    }
    case KeyFilter::Format::AsTyped:
        break;
    }
    return text;
}

// ---- moving

void GridEntryEngine::setCurrentCell(int row, int col)
{
    m_grid->setCurrentIndex(m_grid->gridModel()->index(row - m_grid->FixedRows(), col));
}

bool GridEntryEngine::advance()
{
    const int cols = m_grid->Cols(), first = firstDataCol(), fixedRows = m_grid->FixedRows();
    const QModelIndex current = m_grid->currentIndex();
    const int startCol = m_advanceStart >= 0 ? m_advanceStart - 1 : (current.isValid() ? current.column() : first - 1);
    m_advanceStart = -1;
    if (!current.isValid() || cols <= first || !anyUnlockedColumn()) return false;   // all locked: stay put
    const int startRow = current.row() + fixedRows;
    int row = startRow, col = startCol;
    bool added = false;
    for (int steps = (m_grid->Rows() + 2) * cols; steps > 0; --steps) {
        if (col >= cols - 1) {
            if (row >= m_grid->Rows() - 1) {
                if (!m_allowNewRow || added) break;
                m_grid->setRows(m_grid->Rows() + 1);
                added = true;
            }
            ++row;
            col = first;
        } else {
            col = std::max(col + 1, first);
        }
        if (!cellEditable(row, col)) continue;
        setCurrentCell(row, col);
        bool cancel = false;
        if (m_mode == Mode::OnCommit) onEnterCellRequest(cancel);
        if (!cancel) return true;
    }
    setCurrentCell(startRow, current.column());
    return false;
}

void GridEntryEngine::enterPressed()
{
    if (!endEdit()) return;
    if (advance()) openEditor();
    else if (!m_grid->hasFocus()) m_grid->setFocus(Qt::OtherFocusReason);
}

void GridEntryEngine::moveByKey(int rowStep, int colStep)
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) return;
    const int row = current.row() + m_grid->FixedRows() + rowStep, col = current.column() + colStep;
    if (row < m_grid->FixedRows() || row >= m_grid->Rows() || col < firstDataCol() || col >= m_grid->Cols()) return;
    if (!endEdit()) return;
    setCurrentCell(row, col);
    openEditor();
}

void GridEntryEngine::currentChanged()
{
    if (m_mode != Mode::Live || m_inEnterCell) return;
    m_inEnterCell = true;
    safely(QStringLiteral("EnterCell"), [this] { onCurrentCellChanged(); });
    m_inEnterCell = false;
    // A cell entered while a picker this window opened has the focus gets the editor too: the
    // focus comes back to it, and the typing with it.
    QWidget* f = windowFocus();
    if (f == m_grid || f == m_editor) {
        safely(QStringLiteral("EnterCell"), [this] { openEditor(); });
    } else if (m_editing && m_edit != m_grid->currentIndex()) {
        closeEditor(true);
    }
}

QWidget* GridEntryEngine::windowFocus() const
{
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == window() ? f : window()->focusWidget();
}

void GridEntryEngine::buttonClicked(int which)
{
    safely(which == 0 ? QStringLiteral("cmdEntry_Click") : QStringLiteral("cmdUpDown_Click"), [&] { onCellButton(which); });
}

// ---- keys

void GridEntryEngine::keyDownStage(QObject* target, QKeyEvent* e, bool& consumed)
{
    int keyCode = keyCodeOf(e);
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
        if (event->type() == QEvent::FocusOut) editorFocusOut(static_cast<QFocusEvent*>(event)->reason());
        else if (event->type() == QEvent::FocusIn) {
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

// ------------------------------------------------------------------ GridEntry

GridEntry::GridEntry(QWidget* parent) : GridEntryEngine(Mode::Live, parent)
{
    setAllowNewRow(false);
    declareEvent(QStringLiteral("Click"), {});
    declareEvent(QStringLiteral("DblClick"), {});
    declareEvent(QStringLiteral("EnterCell"), {});
    declareEvent(QStringLiteral("CmdButtonClick"), {});
    declareEvent(QStringLiteral("UpClick"), {});
    declareEvent(QStringLiteral("DownClick"), {});
    declareEvent(QStringLiteral("txtChange"), {});
    declareEvent(QStringLiteral("txtKeyDown"), {"int&", "int"});
    declareEvent(QStringLiteral("txtKeyPress"), {"int&"});
    declareEvent(QStringLiteral("txtValidate"), {"bool&"});
    declareEvent(QStringLiteral("KeyDown"), {"int&", "int"});
    declareEvent(QStringLiteral("GotFocus"), {});
    declareEvent(QStringLiteral("LostFocus"), {});
}

int GridEntry::RowCount() const { return grid()->Rows(); }
void GridEntry::setRowCount(int rows) { grid()->setRows(rows); }
int GridEntry::ColCount() const { return grid()->Cols(); }
void GridEntry::setColCount(int cols) { grid()->setCols(cols); }
int GridEntry::FixedRowCount() const { return grid()->FixedRows(); }
void GridEntry::setFixedRowCount(int rows) { grid()->setFixedRows(rows); }
int GridEntry::FixedColCount() const { return grid()->FixedCols(); }
void GridEntry::setFixedColCount(int cols) { grid()->setFixedCols(cols); }
QString GridEntry::FormatText() const { return grid()->FormatString(); }
void GridEntry::setFormatText(const QString& format) { grid()->setFormatString(format); }
int GridEntry::ColumnWidth(int col) const { return grid()->ColWidth(col); }
void GridEntry::setColumnWidth(int col, int width) { grid()->setColWidth(col, width); }

int GridEntry::RowHeight(int row) const
{
    if (row < 0 || row >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (row < grid()->FixedRows()) return grid()->horizontalHeader()->isVisible() ? grid()->horizontalHeader()->height() : 0;
    const int r = row - grid()->FixedRows();
    return grid()->isRowHidden(r) ? 0 : grid()->rowHeight(r);
}

void GridEntry::setRowHeight(int row, int height)
{
    if (row < 0 || row >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (row < grid()->FixedRows()) {
        grid()->horizontalHeader()->setVisible(height > 0);
        if (height > 0) grid()->horizontalHeader()->setFixedHeight(height);
        return;
    }
    const int r = row - grid()->FixedRows();
    if (height <= 0 && editRow() == row) closeEditor(true);
    grid()->setRowHidden(r, height <= 0);
    if (height > 0) grid()->setRowHeight(r, height);
}

int GridEntry::CurrentRow() const { return grid()->Row(); }
void GridEntry::setCurrentRow(int row) { grid()->setRow(row); }
int GridEntry::CurrentCol() const { return grid()->Col(); }
void GridEntry::setCurrentCol(int col) { grid()->setCol(col); }
QString GridEntry::CellText(int row, int col) const { return grid()->TextMatrix(row, col); }

void GridEntry::setCellText(int row, int col, const QString& text)
{
    grid()->setTextMatrix(row, col, text);
    // The editor on that cell shows what was written.
    if (isEditing() && editRow() == row && editCol() == col && editor()->text() != text) {
        QSignalBlocker quiet(editor());
        editor()->setText(text);
    }
}

QString GridEntry::EditText() const
{
    if (isEditing()) return editorText();
    const int r = grid()->Row(), c = grid()->Col();
    return r >= grid()->FixedRows() && r < grid()->Rows() && c < grid()->Cols() ? grid()->TextMatrix(r, c) : QString();
}

void GridEntry::setEditText(const QString& text)
{
    setEditorText(text);
}

QIcon GridEntry::CellPicture() const { return grid()->CellPicture(grid()->Row(), grid()->Col()); }
void GridEntry::setCellPicture(const QIcon& picture) { grid()->setCellPicture(grid()->Row(), grid()->Col(), picture); }
QColor GridEntry::CellBackColor() const { return grid()->CellBackColor(grid()->Row(), grid()->Col()); }
void GridEntry::setCellBackColor(const QColor& color) { grid()->setCellBackColor(grid()->Row(), grid()->Col(), color); }
bool GridEntry::Redraw() const { return grid()->Redraw(); }
void GridEntry::setRedraw(bool redraw) { grid()->setRedraw(redraw); }

void GridEntry::DeleteRow(int row)
{
    if (editRow() == row) closeEditor(false);
    grid()->RemoveItem(row);
}

void GridEntry::ShowEditor(bool visible)
{
    if (!visible) closeEditor(true);
    else openEditor();
}

void GridEntry::ResetGrid()
{
    closeEditor(false);
    grid()->setFixedCols(0);
    grid()->gridModel()->setShape(0, grid()->Cols());
    grid()->Clear();
    for (int c = 0; c < grid()->Cols(); ++c) column(c) = ColumnOptions();
    setAllowNewRow(false);
}

void GridEntry::SetColLocked(int col, bool locked)
{
    column(col).locked = locked;
    applyColumnSettings();
}

void GridEntry::SetRowLock(int row, bool locked)
{
    setRowLock(row, locked);
}

void GridEntry::SetColButton(int col, int kind)
{
    column(col).button = kind == 1 || kind == 2 ? kind : 0;
    applyColumnSettings();
}

void GridEntry::SetColEntryKind(int col, int kind)
{
    KeyFilter f;
    switch (kind) {
    case 1: f.upperCase = true; break;
    case 2: f.accepted = QStringLiteral("1234567890.+-"); f.onePoint = true; break;
    case 3: f.accepted = QStringLiteral("1234567890"); break;
    default: break;
    }
    column(col).filter = f;
    column(col).range = rangeOf(f);
    applyColumnSettings();
}

void GridEntry::SetColumnFilter(int col, int code)
{
    if (code == 3) {
        KeyFilter f;
        f.accepted = QStringLiteral("1234567890.+");
        f.onePoint = true;
        column(col).filter = f;
        column(col).range = rangeOf(f);
        applyColumnSettings();
        return;
    }
    SetColEntryKind(col, code);
}

void GridEntry::SetColMaxLength(int col, int length)
{
    column(col).maxLength = std::max(0, length);
    applyColumnSettings();
}

void GridEntry::SetColSearch(int col, bool search)
{
    column(col).search = search;
    applyColumnSettings();
}

void GridEntry::SetColRange(int col, const std::optional<NumberRange>& range)
{
    column(col).range = range;
    applyColumnSettings();
}

void GridEntry::SetFocus()
{
    if (isEditing()) editor()->setFocus(Qt::OtherFocusReason);
    else grid()->setFocus(Qt::OtherFocusReason);
}

void GridEntry::onEnterCellRequest(bool& cancel)
{
    (void)cancel;
}

bool GridEntry::onValidate(const QString& text)
{
    (void)text;
    bool cancel = false;
    const bool ok = raise(QStringLiteral("txtValidate"), {&cancel});
    return ok && !cancel;
}

void GridEntry::onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e)
{
    if (!raise(QStringLiteral("txtKeyDown"), {&keyCode, &shift})) keyCode = 0;
    // A cell that takes no typing passes its keys on as the grid's.
    if (keyCode != 0 && editor()->isReadOnly() && !raise(QStringLiteral("KeyDown"), {&keyCode, &shift})) keyCode = 0;
    if (keyCode == 0) return;
    GridEntryEngine::onKeyDownInEditor(keyCode, shift, e);
}

void GridEntry::onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e)
{
    if (!raise(QStringLiteral("KeyDown"), {&keyCode, &shift})) keyCode = 0;
    if (keyCode == 0) return;
    GridEntryEngine::onKeyDownOnGrid(keyCode, shift, e);
}

void GridEntry::onKeyPressInEditor(int& keyAscii)
{
    if (!raise(QStringLiteral("txtKeyPress"), {&keyAscii})) keyAscii = 0;
}

void GridEntry::onEditorChanged()
{
    if (cellEditable(editRow(), editCol())) grid()->setTextMatrix(editRow(), editCol(), editorText());
    raise(QStringLiteral("txtChange"));
}

void GridEntry::onCurrentCellChanged()
{
    raise(QStringLiteral("EnterCell"));
}

void GridEntry::onCellButton(int which)
{
    if (!isEditing()) return;
    const int row = editRow(), col = editCol();
    if (which == 0) {
        raise(QStringLiteral("CmdButtonClick"));
    } else {
        raise(which == 1 ? QStringLiteral("UpClick") : QStringLiteral("DownClick"));
        if (editRow() == row && editCol() == col && cellEditable(row, col)) {
            const double v = std::max(0.0, std::floor(leadingNumber(editorText())) + (which == 1 ? 1 : -1));
            setEditorText(QString::number(v, 'f', 0));
        }
    }
    // The editor shows what the handler left in its cell.
    if (isEditing() && editRow() == row && editCol() == col && cellEditable(row, col) &&
        editorText() != grid()->TextMatrix(row, col)) {
        QSignalBlocker quiet(editor());
        editor()->setText(grid()->TextMatrix(row, col));
    }
}

void GridEntry::onGridFocusIn(bool firstTime)
{
    (void)firstTime;
    openEditor();
}

void GridEntry::onDoubleClick()
{
    raise(QStringLiteral("DblClick"));
}

void GridEntry::onClick()
{
    raise(QStringLiteral("Click"));
    if (!isEditing() && (grid()->hasFocus() || editor()->hasFocus())) openEditor();
}

void GridEntry::onFocusEnterLeave(bool entered)
{
    raise(entered ? QStringLiteral("GotFocus") : QStringLiteral("LostFocus"));
}

// ------------------------------------------------------------------ ctlGrid

ctlGrid::ctlGrid(QWidget* parent) : GridEntryEngine(Mode::OnCommit, parent)
{
    setAllowNewRow(true);
    setRefuseFirstLeave(true);
    grid()->setFixedCols(1);
    declareEvent(QStringLiteral("ValidateEntry"), {"bool&"});
    declareEvent(QStringLiteral("Browse"), {});
    declareEvent(QStringLiteral("AfterValidate"), {});
    declareEvent(QStringLiteral("FocusEntry"), {});
    declareEvent(QStringLiteral("KeyDownF1"), {});
    declareEvent(QStringLiteral("KeyDownCtrl1"), {});
    declareEvent(QStringLiteral("KeyDownCtrl2"), {});
    declareEvent(QStringLiteral("EnterCell"), {"bool&"});
}

bool ctlGrid::numbered() const
{
    return grid()->Rows() > 0 && grid()->Cols() > 0 && grid()->TextMatrix(0, 0) == QLatin1String("#");
}

void ctlGrid::ShowEntry(const QString& strShowText)
{
    openEditor(strShowText);
}

int ctlGrid::Cols() const { return grid()->Cols(); }
void ctlGrid::setCols(int cols) { grid()->setCols(cols); }
int ctlGrid::GetColWidth(int intCol) const { return grid()->ColWidth(intCol); }
void ctlGrid::SetColWidth(int intCol, int intWidth) { grid()->setColWidth(intCol, intWidth); }
QString ctlGrid::GetText(int intRow, int intCol) const { return grid()->TextMatrix(intRow, intCol); }

void ctlGrid::SetText(int intRow, int intCol, const QString& strText)
{
    grid()->setTextMatrix(intRow, intCol, strText);
    if (intRow > 0 && numbered()) grid()->setTextMatrix(intRow, 0, QString::number(intRow));
}

void ctlGrid::SetCellBackColor(const QColor& color) { grid()->setCellBackColor(grid()->Row(), grid()->Col(), color); }
int ctlGrid::Row() const { return grid()->Row(); }
void ctlGrid::setRow(int row) { grid()->setRow(row); }
int ctlGrid::Col() const { return grid()->Col(); }

void ctlGrid::setCol(int col) { grid()->setCol(col); }

void ctlGrid::SetColumnBrowse(int intCol, bool blnBrowse)
{
    column(intCol).browse = blnBrowse;
    applyColumnSettings();
}

void ctlGrid::SetColumnLock(int intCol, bool blnLock)
{
    column(intCol).locked = blnLock;
    applyColumnSettings();
}

void ctlGrid::SetColumnFilter(int intCol, int intFilter)
{
    KeyFilter f;
    switch (intFilter) {
    case 1: f.upperCase = true; break;
    case 2:
        f.accepted = QStringLiteral("1234567890.+-");
        f.onePoint = true;
        f.format = KeyFilter::Format::TwoDecimals;
        break;
    case 3:
        f.accepted = QStringLiteral("1234567890.+");
        f.onePoint = true;
        f.format = KeyFilter::Format::TwoDecimals;
        break;
    case 4:
        f.accepted = QStringLiteral("1234567890/");
        f.format = KeyFilter::Format::ShortDate;
        break;
    default: break;
    }
    column(intCol).filter = f;
    column(intCol).range = rangeOf(f);
}

int ctlGrid::Rows() const { return grid()->Rows(); }
void ctlGrid::setRows(int rows) { grid()->setRows(rows); }
void ctlGrid::Refresh() { grid()->viewport()->update(); }

int ctlGrid::CellHeight() const
{
    const int row = grid()->Row();
    if (row < grid()->FixedRows()) return grid()->horizontalHeader()->height();
    return grid()->rowHeight(row - grid()->FixedRows());
}

bool ctlGrid::RowIsVisible(int Index) const
{
    if (Index < 0 || Index >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (Index < grid()->FixedRows()) return grid()->horizontalHeader()->isVisible();
    const int r = Index - grid()->FixedRows();
    const int top = grid()->rowViewportPosition(r);
    return !grid()->isRowHidden(r) && top + grid()->rowHeight(r) > 0 && top < grid()->viewport()->height();
}

int ctlGrid::ColPos(int Index) const
{
    if (Index < 0 || Index >= grid()->Cols()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    return grid()->viewport()->x() + grid()->columnViewportPosition(Index);
}

int ctlGrid::RowPos(int Index) const
{
    if (Index < 0 || Index >= grid()->Rows()) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (Index < grid()->FixedRows()) return grid()->horizontalHeader()->y();
    return grid()->viewport()->y() + grid()->rowViewportPosition(Index - grid()->FixedRows());
}

QString ctlGrid::FormatString() const { return grid()->FormatString(); }
void ctlGrid::setFormatString(const QString& format) { grid()->setFormatString(format); }

void ctlGrid::ValidateBlank(int intCol, bool blnAllow)
{
    column(intCol).validateBlank = blnAllow;
}

void ctlGrid::RemoveRow(int intRow)
{
    closeEditor(false);
    if (intRow < grid()->FixedRows() || intRow >= grid()->Rows())
        throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    if (intRow == grid()->Rows() - 1) {
        for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(intRow, c, QString());
        return;
    }
    grid()->RemoveItem(intRow);
    if (numbered())
        for (int r = 1; r < grid()->Rows(); ++r) grid()->setTextMatrix(r, 0, QString::number(r));
}

void ctlGrid::SetPrevColumn(int Index) { setAdvanceStart(std::max(0, Index - 1)); }
void ctlGrid::SetNextColumn(int Index) { setAdvanceStart(Index); }

void ctlGrid::InsertRow(int Index)
{
    closeEditor(false);
    if (Index < grid()->FixedRows() || Index >= grid()->Rows())
        throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    grid()->setRows(grid()->Rows() + 1);
    for (int r = grid()->Rows() - 1; r > Index; --r)
        for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(r, c, grid()->TextMatrix(r - 1, c));
    for (int c = 1; c < grid()->Cols(); ++c) grid()->setTextMatrix(Index, c, QString());
}

void ctlGrid::SetRowBackColor(int intRow, const QColor& intColor)
{
    if (intRow == 0 || intRow < grid()->FixedRows() || intRow >= grid()->Rows()) return;
    for (int c = 1; c < grid()->Cols(); ++c) grid()->setCellBackColor(intRow, c, intColor);
    if (grid()->Cols() > 1) setCurrentCell(intRow, grid()->Cols() - 1);
}

void ctlGrid::onEnterCellRequest(bool& cancel)
{
    if (!raise(QStringLiteral("EnterCell"), {&cancel})) cancel = true;
}

void ctlGrid::onFocusEntry()
{
    raise(QStringLiteral("FocusEntry"));
}

void ctlGrid::onAfterValidate()
{
    raise(QStringLiteral("AfterValidate"));
}

bool ctlGrid::onValidate(const QString& text)
{
    if (text.isEmpty() && !column(editCol()).validateBlank) return true;
    bool cancel = false;
    const bool ok = raise(QStringLiteral("ValidateEntry"), {&cancel});
    return ok && !cancel;
}

void ctlGrid::onKeyDownInEditor(int& keyCode, int shift, QKeyEvent* e)
{
    if (keyCode == 112) raise(QStringLiteral("KeyDownF1"));
    // Ctrl+B and Ctrl+C only: the plain letters are typed.
    else if (shift == 2 && keyCode == 'B') raise(QStringLiteral("KeyDownCtrl1"));
    else if (shift == 2 && keyCode == 'C') raise(QStringLiteral("KeyDownCtrl2"));
    GridEntryEngine::onKeyDownInEditor(keyCode, shift, e);
}

void ctlGrid::onKeyDownOnGrid(int& keyCode, int shift, QKeyEvent* e)
{
    if (shift == 2 && keyCode == 'B') {
        raise(QStringLiteral("KeyDownCtrl1"));
        return;
    }
    if (shift == 2 && keyCode == 'C') {
        raise(QStringLiteral("KeyDownCtrl2"));
        return;
    }
    GridEntryEngine::onKeyDownOnGrid(keyCode, shift, e);
}

void ctlGrid::onCellButton(int which)
{
    if (which != 0) return;
    if (!endEdit()) return;
    raise(QStringLiteral("Browse"));
    openEditor();
}

void ctlGrid::onClick()
{
    if (!isEditing()) openEditor();
}

} // namespace ui
