#pragma once
// One generic drug name of the formulary (tbForGeneric) with the name of its classification
// (tbforClassification); both tables are kept outside the program and only read here.
#include "records/RecordSupport.h"

class clsGeneric {
public:
    // Reads every time. A blank ID or one without a row empties the three texts and gives False.
    bool LoadGeneric(const QString& GenericID);
    const QString& Classification() const { return m_classification; }
    const QString& GenericName() const { return m_genericName; }
    const QString& GenericID() const { return m_genericId; }
    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

private:
    records::ConnectionRef m_connection;
    QString m_classification;
    QString m_genericName;
    QString m_genericId;
};
