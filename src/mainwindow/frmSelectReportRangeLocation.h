#pragma once
// The location and date-range picker of a report command: ShowDialog shows it modally with the
// command's caption and the preset dates, and hands the chosen location and dates back when OK
// accepted them.
#include "ui/Window.h"
#include "ui_frmSelectReportRangeLocation.h"

#include <QDate>
#include <QDialog>

class frmSelectReportRangeLocation : public QDialog, public ui::Window, public Ui::frmSelectReportRangeLocation {
    Q_OBJECT
public:
    explicit frmSelectReportRangeLocation(QWidget* parent = nullptr);

    bool ShowDialog(const QString& FormCaption, QString& LocationID, QDate& StartDate, QDate& EndDate);

public slots:
    void Form_Load();
    void cmbLocation_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QString m_caption;
    QString m_locationId;
    QDate m_start;
    QDate m_end;
    bool m_result = false;
};
