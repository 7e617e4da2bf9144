#pragma once
// "Request For Payment" entry: the payee, amounts, dates and signatories of one request and its
// invoice lines, each a posted receiving report of the request's supplier picked through
// frmReqPaymentInvoice. Opened modally by the register (or its supplier prompt) with
// Recordnumber ("New" or the request's number), gSupplierID and gSupplierName set. A posted
// request opens read-only. Save Entries writes the request whole in one transaction.
#include "Currency.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"
#include "ui_frmReqPaymentDetails.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <optional>
#include <utility>

struct PaymentRequest;

class frmReqPaymentDetails : public QDialog, public ui::Window, public Ui::frmReqPaymentDetails {
    Q_OBJECT
    Q_PROPERTY(QString Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString gSupplierID MEMBER gSupplierID)
    Q_PROPERTY(QString gSupplierName MEMBER gSupplierName)
    Q_PROPERTY(QString gFlexRow MEMBER gFlexRow)
public:
    explicit frmReqPaymentDetails(QWidget* parent = nullptr);

    // The line grid; the hidden last column holds the receiving report's record number and marks
    // a row as a line.
    enum Column { colInvoice = 0, colRR, colPO, colCBP, colAmount, colRecord, colCount };
    static constexpr int kShownLines = 9;

    QString Recordnumber;
    QString gSupplierID;
    QString gSupplierName;
    QString gFlexRow = QStringLiteral("1");   // the next free line row

    // The lines' receiving reports, top to bottom.
    QList<qint64> lineReports() const;
    bool isReadOnly() const { return m_readOnly; }

public slots:
    void Form_Load();
    void cmdInvoice_Click();
    void cmdDelete_Click();
    void cmdProcess_Click();
    void cmdClose_Click();
    void Form_QueryUnload(int& Cancel);
    void cmdReq_Click();
    void cmdRecommend_Click();
    void cmdApproved_Click();
    void cmdReceived_Click();
    void txtPayee_KeyPress(int& KeyAscii);
    void txtSpecial_KeyPress(int& KeyAscii);
    void txtReqByID_KeyPress(int& KeyAscii);
    void txtRecomByID_KeyPress(int& KeyAscii);
    void txtApprovedByID_KeyPress(int& KeyAscii);
    void txtReceivedByID_KeyPress(int& KeyAscii);

private:
    void initializeGrid();
    void Load_HeaderAndDetails();
    void setReadOnly();
    int lineCount() const;
    // Writes a line into the next free row, the grid growing past its shown rows.
    void addLine(const QStringList& texts, qint64 report);
    // The total of the lines into TOTAL and AMOUNT DUE (both empty without lines).
    void ComputeAmount();
    Currency lineTotal() const;
    // Looks a signatory up: the ID found fills the name; else the user picker.
    void lookUpSignatory(QLineEdit* idBox, QLineEdit* nameBox, bool pickerWhenMissing);
    bool readRequest(PaymentRequest& request);
    // Saves the request as it stands and offers the print; false when refused (nothing written).
    bool saveRequest();

    // A stored amount is shown to the cent; while its box or cell still shows what the load put
    // there, the save writes the amount as stored.
    static QString lineKey(qint64 report, const QString& invoice);
    Currency amountOf(int row) const;

    qint64 m_record = 0;
    int m_editCount = 0;
    bool m_readOnly = false;
    QString m_loadedDueText;
    std::optional<Currency> m_loadedDue;
    QHash<QString, std::pair<QString, Currency>> m_loadedAmounts;   // lineKey -> shown text, stored amount
    ui::UnsavedEntries m_entries{this};
};
