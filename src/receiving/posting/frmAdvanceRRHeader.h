#pragma once
// The advance receiving register: the saved, unposted receiving reports ("PU") or returns to
// suppliers (any other code) of the user's locations, coloured by transaction type, with New and
// Edit (through the entry windows, opened by name), Print, Post (through receiving::PostDocument),
// Delete, Refresh and Exit. Registered by name only; nothing in the menus opens it.
#include "ui/Window.h"
#include "ui_frmAdvanceRRHeader.h"

#include <QPushButton>
#include <QWidget>

class frmAdvanceRRHeader : public QWidget, public ui::Window, public Ui::frmAdvanceRRHeader {
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode MEMBER m_summaryCode)
public:
    explicit frmAdvanceRRHeader(QWidget* parent = nullptr);

    // Loads the list and sets the command buttons.
    void LoadHeader();

    enum Column { colRecord, colLocation, colSupplier, colDocNum, colDate, colTotal, colSupplierID, colPO, colRemarks, colPORecord,
                  colType, colCorrection, colCount };

    QPushButton* cmdOptions[7];

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void grdHeader_DblClick();
    void grdHeader_KeyDown(int& KeyCode, int Shift);

private:
    bool isPurchase() const { return m_summaryCode == QLatin1String("PU"); }
    QString cell(int column) const;
    qint64 selectedRecord() const;

    void NewRR();
    void EditRR();
    void PrintRR(qint64 RecordNumber);
    void PostRR(bool& Refresh);
    void DeleteRR(bool& Refresh);
    // Confirms and posts; true when posted. A report posted or deleted elsewhere meanwhile asks
    // for the list to be loaded again.
    bool PostTransfers(qint64 RecordNumber, bool& Refresh);

    QString m_summaryCode;
};
