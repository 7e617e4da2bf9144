#pragma once
// The values of one supplier invoice. Nothing in the program loads or saves it: LoadRR and
// Update do nothing and answer False.
#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <memory>

class clsSupplier;
class clsTerms;

class clsInvoiceEntry {
public:
    bool Update() { return false; }
    bool LoadRR(const QVariant&, const QVariant&) { return false; }

    QString Voucher;
    std::shared_ptr<clsTerms> Terms;
    QString InvoiceStatus;
    QDate DatePosted;
    QDate DateReceived;
    double Amount = 0;
    QDate DueDate;
    QDate InvoiceDate;
    QString InvoiceNumber;
    std::shared_ptr<clsSupplier> Supplier;
    int PONumber = 0;
    int RRNumber = 0;
    db::Connection* ActiveConnection = nullptr;
};
