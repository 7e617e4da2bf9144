/*
 * Runs the export behind one button: the load handler puts today in both date boxes, and the click
 * handler queries, formats and writes, then reports the outcome in a message box. The written path
 * is remembered only after success, so a later failed run leaves the previous path in place.
 */
#include "reports/doh/frmDohReportXML.h"

#include "AppError.h"
#include "reports/doh/DohReport.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QDateTime>
#include <QDir>

INV_REGISTER_WINDOW(frmDohReportXML)

frmDohReportXML::frmDohReportXML(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    wireHandlers();
}

void frmDohReportXML::Form_Load()
{
    line(100);
    const QDate today = QDate::currentDate();
    dtpReportDate->setDate(today);
    dtEndDate->setDate(today);
}

void frmDohReportXML::Command1_Click()
{
    line(100);
    // The rows are read and the whole file made before anything is written: a failure leaves the
    // old file as it was.
    const QString path = doh::filePath();
    QString cause;
    qsizetype count = 0;
    bool written = false;
    {
        // The inner block ends the wait cursor before either message box opens.
        ui::WaitCursor busy;
        try {
            const db::Rows rows = doh::sp_Inv_ReportDOH_New(modInventory::Connection(), dtpReportDate->date(), dtEndDate->date());
            count = rows.size();
            written = doh::writeFile(path, doh::fileText(rows, modInventory::gstrClientName == QLatin1String("KORVU")), cause);
        } catch (const AppError& e) {
            // An AppError leaves written false, so a failed query and a failed write end in the
            // same box below, each with its own cause. Other exception types pass through.
            cause = e.description();
        }
    }
    line(102);
    if (!written) {
        ui::MsgBox(QStringLiteral("The DOH file was not written: %1.").arg(cause), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("DOH Report"));
        return;
    }
    m_written = path;
    ui::MsgBox(QStringLiteral("Record Saved !!!     \n%1 %2 written to %3")
                   .arg(count)
                   .arg(count == 1 ? QStringLiteral("row") : QStringLiteral("rows"), QDir::toNativeSeparators(path)),
               ui::Buttons::OK, ui::Icon::Information, QStringLiteral("DOH Report"));
}
