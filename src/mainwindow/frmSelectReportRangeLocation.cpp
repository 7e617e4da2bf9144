#include "mainwindow/frmSelectReportRangeLocation.h"

#include "mainwindow/frmSelectLocation.h"
#include "ui/Ui.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmSelectReportRangeLocation)

frmSelectReportRangeLocation::frmSelectReportRangeLocation(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    dtpStart->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    dtpEnd->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    wireHandlers();
}

bool frmSelectReportRangeLocation::ShowDialog(const QString& FormCaption, QString& LocationID, QDate& StartDate, QDate& EndDate)
{
    m_caption = FormCaption;
    m_start = StartDate;
    m_end = EndDate;
    m_result = false;
    if (!load()) return false;
    ui::current().execModal(this);
    if (!m_result) return false;
    LocationID = m_locationId;
    StartDate = m_start;
    EndDate = m_end;
    return true;
}

void frmSelectReportRangeLocation::Form_Load()
{
    line(100);
    setWindowTitle(m_caption);
    dtpStart->setDate(m_start.isValid() ? m_start : QDate::currentDate());
    dtpEnd->setDate(m_end.isValid() ? m_end : QDate::currentDate());
    m_result = false;
    line(102);
    locationPicker::fill(*cmbLocation, m_locationId);
    setFixedSize(sizeHint());
}

void frmSelectReportRangeLocation::cmbLocation_Change()
{
    if (!cmbLocation->BoundText().isEmpty()) m_locationId = cmbLocation->BoundText();
}

void frmSelectReportRangeLocation::cmdOK_Click()
{
    line(100);
    const QString chosen = cmbLocation->BoundText();
    if (chosen.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select a location."), ui::Buttons::OK, ui::Icon::Information);
        cmbLocation->setFocus();
        return;
    }
    line(102);
    if (dtpStart->date() > dtpEnd->date()) {
        ui::MsgBox(QStringLiteral("Invalid Report Period..."), ui::Buttons::OK, ui::Icon::Information);
        dtpStart->setFocus();
        return;
    }
    m_locationId = chosen;
    m_start = dtpStart->date();
    m_end = dtpEnd->date();
    m_result = true;
    accept();
}

void frmSelectReportRangeLocation::cmdCancel_Click()
{
    m_result = false;
    reject();
}
