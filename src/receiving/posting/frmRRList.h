#pragma once
// "RR List": the posted deliveries of one location open to a header correction, searched by a
// part of the RR number. The opener sets LocationID, LocationName and RRSearch and reads
// Recordnumber back: the chosen report's record number, "0" when the list was closed without one.
#include "ui/Window.h"
#include "ui_frmRRList.h"

#include <QDialog>

class frmRRList : public QDialog, public ui::Window, public Ui::frmRRList {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER m_locationId)
    Q_PROPERTY(QString LocationName MEMBER m_locationName)
    Q_PROPERTY(QString RRSearch MEMBER m_search)
    Q_PROPERTY(QString Recordnumber MEMBER m_recordNumber)
public:
    explicit frmRRList(QWidget* parent = nullptr);

    enum Column { colRRNumber, colSupplier, colInvoice, colDate, colRecord, colCount };

    void LoadList(const QString& Search);

public slots:
    void Form_Load();
    void txtRRNumber_Change();
    void cmdOK_Click();
    void fgList_DblClick();
    void cmdCancel_Click();

private:
    QString m_locationId;
    QString m_locationName;
    QString m_search;
    QString m_recordNumber = QStringLiteral("0");
};
