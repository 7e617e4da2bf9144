#pragma once
// What the tests of the maintenance windows share: the rights of a clerk who keeps the tables,
// the rows of a grid, keys typed as a user types them, a window shown and active, a stand-in for
// the user picker, and a database write made to fail at one step.
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <memory>

namespace masterstest {

// The user picker, as the main window's dialogs offer it: SearchString in, Code out.
class StandInDispenser : public QDialog, public ui::Window {
    Q_OBJECT
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString Code MEMBER Code)
public:
    StandInDispenser() : QDialog(nullptr), ui::Window(this) { setObjectName(QStringLiteral("frmDispenser")); }
    QString SearchString;
    QString Code;
};

// A statement of one kind on one table fails while the object lives (a trigger that raises).
class FailingWrite {
public:
    FailingWrite(db::Connection& c, const QString& table, const QString& operation);   // INSERT or UPDATE
    ~FailingWrite();
    FailingWrite(const FailingWrite&) = delete;
    FailingWrite& operator=(const FailingWrite&) = delete;

private:
    db::Connection& m_c;
    QString m_table;
    QString m_trigger;
};

class MastersTest : public testsupport::DbTest {
public:
    // The texts of one column of a grid's data rows.
    static QStringList column(const ui::FlexGrid* grid, int col = 0);
    static QStringList headers(const ui::FlexGrid* grid);

protected:
    void SetUp() override;
    void TearDown() override;

    // Every right of the maintenance windows.
    static void grantAll(bool on = true);

    // Shows the window and makes it the active one, so the focus moves as a user moves it.
    static void activate(QWidget* w);
    // Types into a control as a user does (keys through the window's key handling).
    static void type(QWidget* control, const QString& text);
    static void press(QWidget* control, Qt::Key key);
    // Leaves a box for another control of the window (its Validate runs).
    static void leave(QWidget* from, QWidget* to);

    // A maintenance window's edit page closed over typed work every way a user closes it (the
    // close box, Ctrl+F4 in the box typed into, CLOSE) and each answer to "Save changes?": Yes
    // saves and closes, No closes and writes nothing, Cancel keeps the window and what was typed;
    // nothing typed, or the entry left by Cancel first, closes unasked. Yes is tried last. `editing` opens the window
    // on the stored record's edit page; `typeInto` makes the user's entries and gives the box
    // typed into last; `stored` reads what they change, `typed` is that value once saved.
    void expectClosingAsksOverTypedWork(const std::function<std::unique_ptr<QWidget>()>& editing,
                                        const std::function<QWidget*(QWidget*)>& typeInto, const std::function<QString()>& stored,
                                        const QString& typed);

    // Rows of tbInvUserLog with that text.
    int logLines(const QString& text);
    QString scalar(const QString& sql, const db::Params& params = {});
    // Every column of one stored row as text, by its name in lower case (money and quantities
    // to the decimals stored); empty when no row has the key.
    QMap<QString, QString> storedRow(const QString& table, const QString& keyColumn, const QVariant& key);
    // A stored row after a save that changed `changed` only: every other column as before, the
    // version one higher.
    void expectOnlyChanged(const QMap<QString, QString>& before, const QMap<QString, QString>& after, const QStringList& changed);

private:
    ui::windows::Factory m_realDispenser;
};

} // namespace masterstest
