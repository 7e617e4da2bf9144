#pragma once
// The advance receiving register: the saved, unposted receiving reports ("PU") or returns to
// suppliers (any other code) of the user's locations, coloured by transaction type, with New and
// Edit (through the entry windows, opened by name), Print, Post (through receiving::PostDocument),
// Delete, Refresh and Exit. Registered by name only; nothing in the menus opens it.
#include "receiving/posting/RRRegisterHalf.h"
#include "ui/Window.h"
#include "ui_frmAdvanceRRHeader.h"

#include <QWidget>

class frmAdvanceRRHeader : public QWidget, public ui::Window, public Ui::frmAdvanceRRHeader, public receiving::RRRegisterHalf {
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode MEMBER m_summaryCode)
public:
    explicit frmAdvanceRRHeader(QWidget* parent = nullptr);

    void LoadHeader() override;

public slots:
    void Form_Load();
    void Form_Unload();
    void cmdOptions_Click(int Index);
    void grdHeader_DblClick();
    void grdHeader_KeyDown(int& KeyCode, int Shift);

private:
    void NewRR(bool& Refresh) override;
    void EditRR(bool& Refresh) override;
    void PrintRR(qint64 RecordNumber) override;
    void PostRR(bool& Refresh) override;
    void DeleteRR(bool& Refresh) override;
    void closeRegister() override { unload(); }
    // Confirms and posts; true when posted. A report posted or deleted elsewhere meanwhile asks
    // for the list to be loaded again.
    bool PostTransfers(qint64 RecordNumber, bool& Refresh);
};
