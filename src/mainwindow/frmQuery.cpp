#include "mainwindow/frmQuery.h"

#include "AppError.h"
#include "login/clsCurrentUser.h"
#include "server/procs/mainwindow/ReadOnlyQuery.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>

INV_REGISTER_WINDOW(frmQuery)

namespace {
bool administrator()
{
    return modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->checkusersettings();
}

} // namespace

frmQuery::frmQuery(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtQuery->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    wireHandlers();
}

void frmQuery::Form_Load()
{
    line(100);
    // The statements would run with the program's database login: administrators only.
    if (!administrator()) {
        ui::MsgBox(QStringLiteral("Access denied."), ui::Buttons::OK, ui::Icon::Exclamation);
        throw ui::ActionRefused();
    }
    txtQuery->setFocus();
}

void frmQuery::cmdButton_Click(int Index)
{
    switch (Index) {
    case 0:
        RunQuery(txtQuery->toPlainText().trimmed());
        break;
    case 1:
        txtQuery->clear();
        grdData->setRedraw(true);
        txtQuery->setFocus();
        break;
    case 2:
        unload();
        break;
    default:
        break;
    }
}

void frmQuery::RunQuery(const QString& statement)
{
    line(100);
    if (!administrator()) {
        ui::MsgBox(QStringLiteral("Access denied."), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    db::Rows rows;
    ReadOnlyQueryCut cut = ReadOnlyQueryCut::None;
    QString failure;
    try {
        ui::WaitCursor wait;
        repaint();
        if (statement.trimmed().isEmpty()) failure = QStringLiteral("Incorrect syntax");
        else rows = sp_Inv_RunReadOnlyQuery(modInventory::Connection(), statement, {kMaxRows, kMaxBytes, kTimeoutMs}, &cut);
    } catch (const DbError& e) {
        // What the engine found wrong with the statement is not shown: the window says one thing.
        // Another workstation's lock or the server away is no fault of the statement.
        failure = e.busy() || e.connectionLost() ? e.description() : QStringLiteral("Incorrect syntax");
    } catch (const AppError& e) {
        // The reading refused it: its own sentence says why.
        failure = e.description();
    }
    if (!failure.isEmpty()) {
        ui::MsgBox(failure, ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    line(102);
    if (rows.isEmpty()) return;   // the grid keeps what it showed
    grdData->setRedraw(false);
    grdData->bind(rows);
    grdData->resizeColumnsToContents();
    grdData->setRedraw(true);
    if (cut == ReadOnlyQueryCut::Rows) lblRows->setText(QStringLiteral("The first %1 rows.").arg(QLocale().toString(kMaxRows)));
    else if (cut == ReadOnlyQueryCut::Bytes)
        lblRows->setText(QStringLiteral("The first %1 rows: the rest are too large to show.").arg(QLocale().toString(int(rows.size()))));
    else if (rows.size() == 1) lblRows->setText(QStringLiteral("1 row."));
    else lblRows->setText(QStringLiteral("%1 rows.").arg(QLocale().toString(int(rows.size()))));
}
