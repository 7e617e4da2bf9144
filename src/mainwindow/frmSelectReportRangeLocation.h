#pragma once
// The location and date-range picker of a report command: ShowDialog shows it modally with the
// command's caption and the preset dates, and hands the chosen location and dates back when OK
// accepted them.
#include "mainwindow/LocationPickerHalf.h"
#include "ui/Window.h"
#include "ui_frmSelectReportRangeLocation.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>

class frmSelectReportRangeLocation : public QDialog, public ui::Window, public Ui::frmSelectReportRangeLocation,
                                     public mainwindow::LocationPickerHalf {
    Q_OBJECT
    // What a menu command sets before the load and reads after the modal showing (Accepted: chosen).
    Q_PROPERTY(QString FormCaption MEMBER m_caption)
    Q_PROPERTY(QString LocationID READ LocationID)
    Q_PROPERTY(QDateTime StartDate READ StartDate WRITE setStartDate)
    Q_PROPERTY(QDateTime EndDate READ EndDate WRITE setEndDate)
public:
    QDateTime StartDate() const { return m_start.startOfDay(); }
    void setStartDate(const QDateTime& d) { m_start = d.date(); }
    QDateTime EndDate() const { return m_end.startOfDay(); }
    void setEndDate(const QDateTime& d) { m_end = d.date(); }

    explicit frmSelectReportRangeLocation(QWidget* parent = nullptr);

    bool ShowDialog(const QString& FormCaption, QString& LocationID, QDate& StartDate, QDate& EndDate);

public slots:
    void Form_Load();
    void cmbLocation_Change();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QDate m_start;
    QDate m_end;
};
