#pragma once
// The receiving register: the saved, unposted receiving reports ("PU") or returns to suppliers
// ("RS") of the user's locations, coloured by transaction type, with the commands New and Edit
// (through the entry windows, opened by name), Print, Post (through receiving::PostDocument),
// Delete, Refresh and Exit. One instance per summary code; it fills the main window's work area.
#include "receiving/posting/RRRegisterHalf.h"
#include "ui/Window.h"
#include "ui_frmRRHeader.h"

#include <QWidget>

class frmRRHeader : public QWidget, public ui::Window, public Ui::frmRRHeader, public receiving::RRRegisterHalf {
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode MEMBER m_summaryCode)
public:
    explicit frmRRHeader(QWidget* parent = nullptr);

    void LoadHeader() override;

public slots:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void grdRRList_DblClick();
    void grdRRList_KeyDown(int& KeyCode, int Shift);

private:
    void NewRR(bool& Refresh) override;
    void EditRR(bool& Refresh) override;
    // Site ZEV: the entry window opened by Edit shows the report's invoice amount and discount as
    // "###,###,##0.00000".
    void showInvoiceAmounts(QWidget& entry, qint64 RecordNumber);
    void PrintRR(qint64 RecordNumber) override { PrintRR(RecordNumber, false); }
    // The report or return of the record; after a posting without the print command's log line, a
    // return under the caption "Return to Supplier Report".
    void PrintRR(qint64 RecordNumber, bool afterPosting);
    void PostRR(bool& Refresh) override;
    void DeleteRR(bool& Refresh) override;
    void closeRegister() override { unload(); }
    // The conversions a posted report asked for, each after its question.
    void Conversions(qint64 RecordNumber);
    // Confirms, signs in where the profile asks, posts; true when posted.
    bool PostTransfers(qint64 RecordNumber);
};
