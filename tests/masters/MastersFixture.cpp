#include "MastersFixture.h"

#include <QAbstractButton>
#include <QAtomicInt>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

namespace masterstest {

FailingWrite::FailingWrite(db::Connection& c, const QString& table, const QString& operation) : m_c(c), m_table(table)
{
    // Numbering the triggers lets several of these objects live at once, even on one table: the
    // first is trgTestFails0, the next trgTestFails1.
    static QAtomicInt counter;
    m_trigger = QStringLiteral("trgTestFails%1").arg(counter.fetchAndAddRelaxed(1));
    testsupport::schemaWillChange();
    db::AutocommitScope scope(m_c);
    if (m_c.engine() == db::Engine::SQLite) {
        m_c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                     .arg(m_trigger, operation, table));
    } else {
        // A PostgreSQL trigger needs a function to call, while SQLite takes the RAISE in the
        // trigger body. The function is the same for each trigger, so CREATE OR REPLACE lets a
        // second object reuse the name. The destructor drops the trigger and leaves the function
        // in place.
        m_c.exec(QStringLiteral("CREATE OR REPLACE FUNCTION fnTestFails() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected failure'; "
                                "END $$ LANGUAGE plpgsql"));
        m_c.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION fnTestFails()").arg(m_trigger, operation, table));
    }
}

FailingWrite::~FailingWrite()
{
    // An exception leaving a destructor would end the test program, so a failed drop is swallowed
    // here.
    try {
        db::AutocommitScope scope(m_c);
        // SQLite trigger names are unique in the whole schema, so the name is enough; PostgreSQL
        // scopes them to a table and needs the ON part.
        if (m_c.engine() == db::Engine::SQLite) m_c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(m_trigger));
        else m_c.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(m_trigger, m_table));
    } catch (...) {
    }
}

void MastersTest::SetUp()
{
    DbTest::SetUp();
    seedHospital();
    modInventory::loadHospitalInfo();   // as the start reads the profile: the listings print its name
    // The picker's own tests drive the real one; these tests answer for it.
    m_realDispenser = ui::windows::take(QStringLiteral("frmDispenser"));
    ui::windows::add(QStringLiteral("frmDispenser"), [] { return static_cast<QWidget*>(new StandInDispenser); });
    grantAll();
}

void MastersTest::TearDown()
{
    ui::windows::take(QStringLiteral("frmDispenser"));
    if (m_realDispenser) ui::windows::add(QStringLiteral("frmDispenser"), m_realDispenser);
    DbTest::TearDown();
}

void MastersTest::grantAll(bool on)
{
    // The rights are globals, so a change reaches whatever reads them afterwards; grantAll(false)
    // withdraws the same set.
    for (bool* right : {&modInventory::isLocationTable, &modInventory::isSupplierTable, &modInventory::isProdClassTable,
                        &modInventory::isTermsTable, &modInventory::isUOMTable, &modInventory::isSystemSettings,
                        &modInventory::isBuildMenus})
        *right = on;
}

QStringList MastersTest::column(const ui::FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r) {
        const QString t = grid->TextMatrix(r, col);
        // Row 0 holds the headings, so data starts at 1. A grid of two rows whose one data cell is
        // blank counts as empty and gives an empty list; with more rows, blank cells are kept so
        // positions still match the rows.
        if (!(grid->Rows() == 2 && t.isEmpty())) out << t;
    }
    return out;
}

QStringList MastersTest::headers(const ui::FlexGrid* grid)
{
    QStringList out;
    for (int c = 0; c < grid->Cols(); ++c) out << grid->TextMatrix(0, c);
    return out;
}

void MastersTest::activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Activation arrives as an event; handling it here lets the caller rely on focus straight
    // away.
    QApplication::processEvents();
}

void MastersTest::expectClosingAsksOverTypedWork(const std::function<std::unique_ptr<QWidget>()>& editing,
                                                 const std::function<QWidget*(QWidget*)>& typeInto,
                                                 const std::function<QString()>& stored, const QString& typed)
{
    enum How { CloseBox, CtrlF4, CloseButton };
    const struct {
        const char* what;
        How how;
        bool types;
        bool cancelFirst;                  // Cancel on the edit page before closing
        std::optional<ui::Answer> answer;  // to "Save changes?"; none: not asked
        bool closes;
        bool saves;
    } cases[] = {
        {"nothing typed, close box", CloseBox, false, false, {}, true, false},
        {"typed, then Cancel, then Ctrl+F4", CtrlF4, true, true, {}, true, false},
        {"typed, close box, No", CloseBox, true, false, ui::Answer::No, true, false},
        {"typed, Ctrl+F4, Cancel", CtrlF4, true, false, ui::Answer::Cancel, false, false},
        {"typed, close box, Cancel", CloseBox, true, false, ui::Answer::Cancel, false, false},
        {"typed, CLOSE, No", CloseButton, true, false, ui::Answer::No, true, false},
        // Last: what it saves stays saved.
        {"typed, close box, Yes", CloseBox, true, false, ui::Answer::Yes, true, true},
    };
    // Read once for the whole table of cases. That holds because the one case that saves comes
    // last; a saving case placed earlier would make this value stale for those after it.
    const QString before = stored();
    // If the stored value already equalled the typed one, a save and a refusal to save would look
    // the same.
    ASSERT_NE(before, typed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        const std::unique_ptr<QWidget> w = editing();
        ASSERT_TRUE(w);
        activate(w.get());
        auto* tab = w->findChild<QTabWidget*>(QStringLiteral("tabBuildFile"));
        ASSERT_EQ(tab->currentIndex(), 1);
        QWidget* box = c.types ? typeInto(w.get()) : w->findChild<QLineEdit*>(QStringLiteral("txtDescription"));
        // A snapshot of the window's entries: the text of each line edit, then 0 or 1 for each
        // button's checked state. Two snapshots are equal when nothing the user entered was lost.
        const auto shown = [&] {
            QStringList out;
            for (const QLineEdit* e : w->findChildren<QLineEdit*>()) out << e->text();
            for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) out << QString::number(b->isChecked());
            return out;
        };
        const QStringList typedState = shown();
        if (c.cancelFirst) w->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        // The answer has to be waiting before the close starts, as the question comes up while the
        // close is being handled.
        if (c.answer) ui.answer(*c.answer);
        switch (c.how) {
        case CloseBox: w->close(); break;
        case CtrlF4:
            box->setFocus();
            QTest::keyClick(box, Qt::Key_F4, Qt::ControlModifier);
            break;
        case CloseButton: w->findChild<QPushButton*>(QStringLiteral("cmdOptions_4"))->click(); break;
        }
        QApplication::processEvents();
        if (c.answer) {
            ASSERT_FALSE(ui.messages().isEmpty());
            EXPECT_EQ(ui.messages().first().text, QStringLiteral("Save changes?"));
            EXPECT_EQ(ui.messages().size(), 1) << ui.last().text.toStdString();
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        }
        EXPECT_EQ(!w->isVisible(), c.closes);
        EXPECT_EQ(stored(), c.saves ? typed : before);
        // With Cancel the edit page must still be in front, holding exactly what the snapshot took
        // after typing.
        if (!c.closes) {
            EXPECT_EQ(tab->currentIndex(), 1);
            EXPECT_EQ(shown(), typedState);
        }
    }
}

void MastersTest::type(QWidget* control, const QString& text)
{
    control->setFocus();
    QTest::keyClicks(control, text);
}

void MastersTest::press(QWidget* control, Qt::Key key)
{
    QTest::keyClick(control, key);
    QApplication::processEvents();
}

void MastersTest::leave(QWidget* from, QWidget* to)
{
    // A modal window shown meanwhile took the activation; the user is back in this one.
    QApplication::setActiveWindow(from->window());
    // The box must really hold the focus first, or moving on to the other control would not make
    // it lose any and its check would not run.
    from->setFocus();
    QApplication::processEvents();
    to->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

int MastersTest::logLines(const QString& text)
{
    return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t AND UserID = 'TESTER'"), {{QStringLiteral("t"), text}});
}

QString MastersTest::scalar(const QString& sql, const db::Params& params)
{
    return db().value(sql, params).toString();
}

QMap<QString, QString> MastersTest::storedRow(const QString& table, const QString& keyColumn, const QVariant& key)
{
    QMap<QString, QString> columns;
    const auto row = db().row(QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(table, keyColumn), {{QStringLiteral("k"), key}});
    if (!row) return columns;
    for (int i = 0; i < row->count(); ++i) {
        const QVariant& v = row->at(i);
        // A marker keeps NULL apart from an empty string, so a save that turns one into the other
        // shows as a change.
        QString text = v.isNull() ? QStringLiteral("<NULL>") : v.toString();
        // The same figure read as text (PostgreSQL NUMERIC) or as a number (SQLite).
        bool number = false;
        // Numbers are brought to one spelling of up to 15 significant digits: the text "12.50" and
        // the number 12.5 both become "12.5". Text without a decimal point stays as it is, so a
        // code such as "007" keeps its zeros.
        const double d = text.toDouble(&number);
        if (number && !v.isNull() && v.typeId() != QMetaType::QString) text = QString::number(d, 'g', 15);
        else if (number && text.contains(QLatin1Char('.'))) text = QString::number(d, 'g', 15);
        columns.insert(row->name(i).toLower(), text);
    }
    return columns;
}

void MastersTest::expectOnlyChanged(const QMap<QString, QString>& before, const QMap<QString, QString>& after, const QStringList& changed)
{
    // An empty map means the row was not found, and the loop below would then pass without
    // comparing anything.
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(before.keys(), after.keys());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        const QString& column = it.key();
        // The map's keys are in lower case while callers write names such as MaxStockLevel, hence
        // the comparison without regard to case.
        if (changed.contains(column, Qt::CaseInsensitive)) {
            EXPECT_NE(after.value(column), it.value()) << column.toStdString() << " was to change";
        } else if (column == QLatin1String("editcount")) {
            // The version must rise by exactly one, from 3 to 4 for instance; a jump of two would
            // mean the row was written twice. A NULL reads as 0 here, so 1 is expected after it.
            EXPECT_EQ(after.value(column).toLongLong(), it.value().toLongLong() + 1) << "EditCount";
        } else {
            EXPECT_EQ(after.value(column), it.value()) << column.toStdString() << " was rewritten";
        }
    }
}

} // namespace masterstest
