/*
 * Builds a grid with one shared line edit and three buttons laid over it, and routes keys, clicks,
 * focus moves and model changes to the engine. A key press goes first to GridEntryKeys, which
 * hands it to keyDownStage; a key not consumed there can go on to keyPressStage, and the text it
 * produces passes EntryValidator before editorTextChanged sees it. The open cell is held as a
 * persistent model index, while column options and row locks are plain vectors that the model's
 * signals keep in step with the grid. Window handlers are stored by event name and run by raise
 * under the guard. The constructor's order matters: it decides the focus chain, the stacking and
 * which key filter runs first.
 */
#include "ui/GridEntry.h"

#include "AppError.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Window.h"

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace ui {

// The first look at every key of the grid-entry controls, before the windows' key handlers
// (installed on the application after the key dispatcher, so it runs first): key-down events
// in their order, as the handlers expect them.
class GridEntryKeys : public QObject {
public:
    // One filter serves all grid-entry controls. It is made and installed when the first control
    // asks for it, so that control must already have registered with the key dispatcher: Qt runs
    // the filter installed last first.
    static GridEntryKeys& instance()
    {
        static GridEntryKeys* keys = [] {
            auto* k = new GridEntryKeys(qApp);
            qApp->installEventFilter(k);
            return k;
        }();
        return *keys;
    }
    // Registers a widget whose keys go to the given engine. The entry leaves with the widget, so a
    // later object at the same address is not taken for it.
    void add(QObject* target, GridEntryEngine* owner)
    {
        m_targets.insert(target, owner);
        connect(target, &QObject::destroyed, this, [this, target] { m_targets.remove(target); });
    }

protected:
    // Returning true ends the key here: neither the filters installed earlier nor the widget
    // itself get it. Widgets not registered pass after one hash lookup.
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
    // Rewrites the text instead of refusing it, so the state is Acceptable whatever was typed, and
    // a paste keeps its usable characters.
    State validate(QString& input, int& pos) const override
    {
        const QString out = m_filter(input);
        if (out != input) {
            // The cursor moves back by the number of characters dropped before it. With one point
            // allowed, "1.2.3" and the cursor at 5 become "1.23" and 4, because the filtered left
            // part "1.2.3" is 4 long.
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
        // A click on a button must not take the focus, or the editor would be left before the
        // click is handled.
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
    // Tab must leave the grid along the focus chain; a table view would otherwise use it to step
    // from cell to cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Two rows are the header and one data row.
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
            // With no cell open there is no column to ask, so the text passes unchanged.
            if (!m_editing || !m_edit.isValid()) return text;
            const KeyFilter& f = column(m_edit.column()).filter;
            QString out;
            out.reserve(text.size());
            bool point = false;
            for (QChar c : text) {
                // Capitals come before the accepted test, so a filter that lists only capitals
                // still takes a small letter typed.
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
    // Mouse events of a scroll area arrive at its viewport, not at the grid widget, so both are
    // watched.
    m_grid->viewport()->installEventFilter(this);

    GridModel* model = m_grid->gridModel();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // Locks are indexed by model row, so new rows get unlocked entries at their own place and
        // the locks below move down with their rows: {1, 0} with rows 1 to 2 inserted becomes {1,
        // 0, 0, 0}. The position is clamped in case the vector is shorter than the model.
        m_rowLocks.insert(m_rowLocks.begin() + std::min<size_t>(size_t(first), m_rowLocks.size()), size_t(last - first + 1), 0);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        if (size_t(first) < m_rowLocks.size())
            m_rowLocks.erase(m_rowLocks.begin() + first, m_rowLocks.begin() + std::min<size_t>(size_t(last + 1), m_rowLocks.size()));
        // The model invalidates the persistent index before it sends this signal, so an invalid
        // m_edit means the open row itself was removed. There is no cell left to write to, hence
        // no text is kept.
        if (m_editing && !m_edit.isValid()) closeEditor(false);
    });
    // A reset invalidates every persistent index, so an open editor is closed without writing.
    // Settings of columns and rows that still exist stay at their positions.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        syncColumns();
        syncRowLocks();
        if (m_editing && !m_edit.isValid()) closeEditor(false);
    });
    // After a reordering, such as a sort, a lock's position may belong to another row, so all
    // locks are dropped; the number of entries stays.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_rowLocks.assign(m_rowLocks.size(), 0); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { currentChanged(); });
    connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { safely(QStringLiteral("grdGrid_Click"), [this] { onClick(); }); });
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { safely(QStringLiteral("grdGrid_DblClick"), [this] { onDoubleClick(); }); });
    // The editor is a sibling of the grid's viewport, not part of it, so it does not scroll with
    // the cells and has to be placed again after each scroll or resize of a section.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditor(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_editor, &QLineEdit::textChanged, this, [this] { editorTextChanged(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A window losing or regaining activation is no move of the focus.
        if (!old || !now) return;
        const bool wasIn = isAncestorOf(old), isIn = isAncestorOf(now);
        // Only crossing the control's border counts. A move from the editor to the grid has both
        // ends inside and raises nothing.
        if (wasIn != isIn) safely(isIn ? QStringLiteral("GotFocus") : QStringLiteral("LostFocus"), [&] { onFocusEnterLeave(isIn); });
    });
    // The first rows and columns were set before the model's signals were connected, so both
    // vectors get their initial size here.
    syncColumns();
    syncRowLocks();
}

// The child widgets are still alive here, since the QWidget base deletes them later; by then the
// members of this class, such as the lock vector, are gone, so each link must be cut now.
GridEntryEngine::~GridEntryEngine()
{
    // The parts go after this object's own code is gone: nothing they say on the way (a lost
    // focus, a changed current cell) may reach it.
    m_editing = false;
    m_editor->removeEventFilter(this);
    m_grid->removeEventFilter(this);
    m_grid->viewport()->removeEventFilter(this);
    // The application outlives this control, and deleting the children can move the focus, so this
    // link cannot wait for the QObject base to drop it.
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
    // Declaring an event again replaces its types and leaves a handler already set in place.
    m_events[event].types = argumentTypes;
}

// An unknown event gives an empty list, just like an event without arguments; hasEvent tells them
// apart.
QList<QByteArray> GridEntryEngine::eventArguments(const QString& event) const
{
    return m_events.value(event).types;
}

// The types must match the declaration exactly, in spelling and order, because the invokers cast
// untyped pointers on the strength of it. A handler taking "int" for an event declared with "int&"
// is refused with the expected list in the message.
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
    // The cast holds because setHandler has refused any event not declared with exactly this type.
    // The handler writes straight into the caller's variable.
    setHandler(event, {"bool&"}, [handler](void** a) { handler(*static_cast<bool*>(a[0])); });
}

void GridEntryEngine::on(const QString& event, std::function<void(int&)> handler)
{
    setHandler(event, {"int&"}, [handler](void** a) { handler(*static_cast<int*>(a[0])); });
}

void GridEntryEngine::on(const QString& event, std::function<void(int&, int)> handler)
{
    // Only the first argument is passed by reference: a changed KeyCode reaches the caller, a
    // changed Shift does not.
    setHandler(event, {"int&", "int"}, [handler](void** a) { handler(*static_cast<int*>(a[0]), *static_cast<int*>(a[1])); });
}

// Takes the name of the enclosing Window, else the object name of the top-level widget, else the
// control's own name when it stands alone or the top widget is unnamed.
QString GridEntryEngine::windowName() const
{
    if (Window* w = Window::of(const_cast<GridEntryEngine*>(this))) return w->name();
    const QWidget* top = window();
    return top && top != this && !top->objectName().isEmpty() ? top->objectName() : objectName();
}

// An event that is undeclared or has no handler returns true, so a missing handler never counts as
// a refusal.
bool GridEntryEngine::raise(const QString& event, std::initializer_list<void*> args)
{
    const auto it = m_events.constFind(event);
    if (it == m_events.constEnd() || !it->invoker) return true;
    const Invoker invoker = it->invoker;   // a handler may set another one
    // There is room for eight pointers; a caller must not pass more.
    void* a[8] = {};
    int n = 0;
    for (void* p : args) a[n++] = p;
    return guard(windowName(), objectName() + QLatin1Char('_') + event, [&] { invoker(a); });
}

// Uses the same guard as raise but drops its result: a failure ends the action it wraps, with no
// refusal for the caller to act on.
void GridEntryEngine::safely(const QString& what, const std::function<void()>& body)
{
    guard(windowName(), objectName() + QLatin1Char('_') + what, body);
}

// ---- settings

GridEntryEngine::ColumnOptions& GridEntryEngine::column(int col)
{
    // The bound is the vector sized by syncColumns. The negative test has to come before the
    // conversion to size_t, which would turn -1 into a huge index.
    if (col < 0 || col >= int(m_columns.size())) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    return m_columns[size_t(col)];
}

const GridEntryEngine::ColumnOptions& GridEntryEngine::column(int col) const
{
    if (col < 0 || col >= int(m_columns.size())) throw AppError(381, objectName(), QStringLiteral("Subscript out of range"));
    return m_columns[size_t(col)];
}

// Grid rows become lock entries by taking off the header: with one fixed row, grid row 3 is entry
// 2. The header and rows outside the grid read as unlocked, whereas setRowLock raises 381 for
// them.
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
    // The open editor may stand on this row, so its read-only state has to follow at once.
    applyColumnSettings();
}

// Fixed columns and columns out of range are simply not editable. The row is not range-checked,
// since rowLocked answers false for an unknown one.
bool GridEntryEngine::cellEditable(int row, int col) const
{
    if (col < m_grid->FixedCols() || col >= int(m_columns.size())) return false;
    return !m_columns[size_t(col)].locked && !rowLocked(row);
}

// Requires a locked column, so a cell is never both editable and a search cell. A locked row stops
// the search too.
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
    // A point among the accepted characters means amounts, otherwise whole quantities: digits with
    // "." give money, digits alone quantity. A list of letters would count as a quantity too, so a
    // column of codes must not pass one here.
    return filter.accepted.contains(QLatin1Char('.')) ? NumberRange::money() : NumberRange::quantity();
}

// Columns that remain keep their options, added ones start with the defaults, and those cut off
// lose theirs.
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

// Looks at columns alone. A true answer does not promise an editable cell in a particular row,
// since row locks are not considered.
bool GridEntryEngine::anyUnlockedColumn() const
{
    for (int c = firstDataCol(); c < int(m_columns.size()); ++c)
        if (!m_columns[size_t(c)].locked) return true;
    return false;
}

// The flag alone is not enough: when the open row is removed, the index is already invalid while
// the flag stays set until closeEditor runs.
bool GridEntryEngine::isEditing() const
{
    return m_editing && m_edit.isValid();
}

int GridEntryEngine::editRow() const
{
    // The index holds a model row, so the header is added back: model row 2 under one fixed row is
    // grid row 3.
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
    // A search cell accepts typing although its column is locked; any other locked cell only shows
    // its text.
    m_editor->setReadOnly(!editable && !cellSearch(editRow(), editCol()));
    // 0 means no limit of the column's own, so QLineEdit's default of 32767 is restored. Otherwise
    // the limit of the column edited before would remain.
    m_editor->setMaxLength(o.maxLength > 0 ? o.maxLength : 32767);
    // A text pasted into a number cell is checked whole; the column's title names it.
    if (editable && o.range) {
        // Without a fixed row, row 0 holds data and cannot serve as a title. Trailing points and
        // colons are taken off one by one, so "Qty.:" becomes "Qty".
        QString caption = m_grid->FixedRows() > 0 ? m_grid->TextMatrix(0, m_edit.column()).trimmed() : QString();
        while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
        m_editor->setProperty(kCaption, caption);
        setNumberBox(m_editor, o.range);
    } else {
        // One editor serves all columns, so the check of a number column has to be taken off when
        // it moves to another kind of cell.
        setNumberBox(m_editor, std::nullopt);
    }
    showButtons(true);
    placeEditor();
}

} // namespace ui
