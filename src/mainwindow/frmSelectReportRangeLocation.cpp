#include "mainwindow/frmSelectReportRangeLocation.h"

#include "ui/Ui.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmSelectReportRangeLocation)

frmSelectReportRangeLocation::frmSelectReportRangeLocation(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpPicker(this, this, cmbLocation);
    dtpStart->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    dtpEnd->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    wireHandlers();
}

bool frmSelectReportRangeLocation::ShowDialog(const QString& FormCaption, QString& LocationID, QDate& StartDate, QDate& EndDate)
{
    m_start = StartDate;
    m_end = EndDate;
    if (!showPicker(FormCaption)) return false;
    LocationID = m_locationId;
    StartDate = m_start;
    EndDate = m_end;
    return true;
}

void frmSelectReportRangeLocation::Form_Load()
{
    line(100);
    startLoad();
    dtpStart->setDate(m_start.isValid() ? m_start : QDate::currentDate());
    dtpEnd->setDate(m_end.isValid() ? m_end : QDate::currentDate());
    line(102);
    listLocations();
}

void frmSelectReportRangeLocation::cmbLocation_Change()
{
    keepShownLocation();
}

void frmSelectReportRangeLocation::cmdOK_Click()
{
    line(100);
    const QString chosen = shownLocation();
    if (chosen.isEmpty()) return;
    line(102);
    m_start = dtpStart->date();
    m_end = dtpEnd->date();
    takeLocation(chosen);
}

void frmSelectReportRangeLocation::cmdCancel_Click()
{
    cancel();
}
