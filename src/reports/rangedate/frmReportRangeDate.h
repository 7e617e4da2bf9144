#pragma once
// The date-range report window: twenty-seven reports of a period and, for most, one location,
// chosen by ReportType ("1" .. "28", set by the menu that opens the window): receiving and order
// lists, fast-, slow- and non-moving items, the health department's reports, monitoring and cost
// of sales, consumption, balance and price histories, expiring stock, cancelled request orders and
// the statement of accountability. The menus hide the lists a report does not read.
#include "reports/ReportWindow.h"
#include "ui_frmReportRangeDate.h"

#include <QDialog>
#include <optional>

class frmReportRangeDate : public QDialog, public reports::ReportWindow, public Ui::frmReportRangeDate {
    Q_OBJECT
    Q_PROPERTY(QString ReportType MEMBER ReportType)
public:
    explicit frmReportRangeDate(QWidget* parent = nullptr);
    QString ReportType;

    // What OK prints for the window's present inputs; none for a type it does not know.
    std::optional<reports::PrintJob> job() const;

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void cmdOptions_Click(int Index);

private:
    // Whether the type's report reads the location list.
    static bool needsLocation(int type);
};
