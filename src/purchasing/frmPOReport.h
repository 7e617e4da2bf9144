#pragma once
// The period dialog of the purchase-order lists (all, cancelled, completed, unprocessed, with
// back order: the orders of the user's locations) and of the requisition-to-purchase logbook.
// One dialog serves the six report menus: a menu chosen while it is open gives it its report
// type; only the logbook's menu gives it a caption of its own, which stays until it is closed.
#include "ui/Window.h"
#include "ui_frmPOReport.h"

#include <QDialog>

class frmPOReport : public QDialog, public ui::Window, public Ui::frmPOReport {
    Q_OBJECT
    Q_PROPERTY(QString ReportType READ ReportType WRITE setReportType)
public:
    explicit frmPOReport(QWidget* parent = nullptr);

    QString ReportType() const { return m_reportType; }
    void setReportType(const QString& type);
    // The template of a report type ("1" to "6"); empty for another.
    static QString templateOf(const QString& type);

public slots:
    void Form_Load();
    void cmdOptions_Click(int Index);

private:
    QString m_reportType;
};
