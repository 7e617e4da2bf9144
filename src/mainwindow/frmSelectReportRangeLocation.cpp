#include "mainwindow/frmSelectReportRangeLocation.h"

#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QLocale>

INV_REGISTER_WINDOW(frmSelectReportRangeLocation)

namespace {

// The workstation's short date with the year written whole: a two-digit year names no century,
// and a date typed whole into it could not be told from the year typed again.
QString shortDateWholeYear()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

frmSelectReportRangeLocation::frmSelectReportRangeLocation(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpPicker(this, this, cmbLocation);
    dtpStart->setDisplayFormat(shortDateWholeYear());
    dtpEnd->setDisplayFormat(shortDateWholeYear());
    // A date refused names the frame the two boxes stand in.
    dtpStart->setProperty(ui::kCaption, fraRange->title());
    dtpEnd->setProperty(ui::kCaption, fraRange->title());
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
