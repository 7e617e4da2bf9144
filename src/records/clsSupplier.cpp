/*
 * Reads and writes one supplier row, with a set of columns that depends on the site and on switch
 * 80. Load and save test the same conditions, so a column that was not read is not overwritten.
 * The terms stay a bare code until first asked for, and the save prefers the linked object's code.
 * Update tries the row of the held code first where there is one, and otherwise inserts under a
 * new number.
 */
#include "records/clsSupplier.h"

#include "records/Lookup.h"
#include "startup/Lookups.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/modInventory.h"

using namespace records;

namespace {
using modInventory::site;
// Switch 80 asked on the record's own connection, as GetSwitch asks it: a record may be saved on
// another workstation's connection.
bool pdeaNumber(db::Connection& c)
{
    const QVariant v = c.value(modInventory::lookupSql::SwitchQuery, {{QStringLiteral("k"), QStringLiteral("80")}});
    // No valid value counts as the switch being off.
    return v.isValid() && db::toFlag(v);
}
} // namespace

void clsSupplier::reset()
{
    // The assignment below would lose the connection. EditCount and the terms do go, so the record
    // then counts as not read from a row.
    const ConnectionRef connection = m_connection;
    *this = clsSupplier();
    m_connection = connection;
}

std::shared_ptr<clsTerms> clsSupplier::Terms()
{
    // Later reads return this same object, so a change to its Code reaches Update.
    if (!m_terms) {
        m_terms = std::make_shared<clsTerms>();
        m_terms->setActiveConnection(m_connection.get());
        m_terms->LoadTerms(m_termsCode);
    }
    return m_terms;
}

bool clsSupplier::LoadSupplier(const QString& code)
{
    // Changes not saved yet survive a repeated load of the held code. On a new record the empty
    // code ends here as well.
    if (code == SupplierID) return true;
    // Without this, Terms() would go on answering with the former supplier's terms.
    m_terms.reset();
    // No supplier named: the record is emptied, and that is no failure.
    if (code.trimmed().isEmpty()) {
        reset();
        return true;
    }
    const auto row = m_connection.get().row(QStringLiteral("SELECT * FROM tbInvSupplier WHERE SupplierID = :id"), {{QStringLiteral("id"), code}});
    if (!row) {
        reset();
        return false;
    }
    const db::Row& r = *row;
    SupplierID = r.text(QStringLiteral("SupplierID"));
    SupplierName = r.text(QStringLiteral("SupplierName"));
    Status = r.text(QStringLiteral("Status"));
    SupplierType = r.text(QStringLiteral("SupplierType"));
    Address1 = r.text(QStringLiteral("Address1"));
    Address2 = r.text(QStringLiteral("Address2"));
    Address3 = r.text(QStringLiteral("Address3"));
    FreeGoods = r.flag(QStringLiteral("FreeGoods"));
    m_termsCode = r.integer(QStringLiteral("TermsID"));
    TelNum = r.text(QStringLiteral("TelNum"));
    VATSupplier = r.flag(QStringLiteral("isVAT"));
    ContactPerson = r.text(QStringLiteral("ContactPerson"));
    SSL = r.number(QStringLiteral("SSL"));
    DT = r.number(QStringLiteral("POMonthsToDeliver"));
    DOHSupplierCode = r.text(QStringLiteral("DOHSupplierCode"));
    TIN = r.text(QStringLiteral("TIN"));
    EditCount = versionOf(r);
    // Read wherever the save writes it, so a supplier loaded and saved keeps its days.
    if (site("KWZT") || site("ZEV")) DTDay = r.number(QStringLiteral("DTDay"));
    if (pdeaNumber(m_connection.get())) PDEANumber = r.text(QStringLiteral("PDEANum"));
    if (site("WOTRA")) Remarks = r.text(QStringLiteral("Remarks"));
    return true;
}

bool clsSupplier::SearchSupplier(const QString& text)
{
    const QString chosen = lookCodeUp(CodeLookup::Supplier, text);
    // When nothing is chosen, the held supplier stays as it is.
    return chosen.isEmpty() ? false : LoadSupplier(chosen);
}

bool clsSupplier::Update()
{
    const bool korvu = site("KORVU");
    const bool dtDay = site("KWZT") || site("ZEV");
    const bool remarks = site("WOTRA");
    const bool pdea = pdeaNumber(m_connection.get());
    // Trimmed for the key, so " 12 " addresses row 12; SupplierID itself keeps its text after an
    // update.
    const QString code = SupplierID.trimmed();
    checkWidth("SupplierID", code, 20);
    checkWidth("SupplierName", SupplierName, 150);
    checkWidth("Status", Status, 1);
    checkWidth("SupplierType", SupplierType, 1);
    checkWidth("Address1", Address1, 100);
    checkWidth("Address2", Address2, 100);
    checkWidth("Address3", Address3, 100);
    checkWidth("TelNum", TelNum, 50);
    checkWidth("ContactPerson", ContactPerson, 100);
    checkWidth("DOHSupplierCode", DOHSupplierCode, 50);
    checkWidth("TIN", TIN, 50);
    // Measured as it is stored, trimmed: 100 characters followed by blanks still fit.
    if (remarks) checkWidth("Remarks", Remarks.trimmed(), 100);
    if (pdea) checkWidth("PDEANumber", PDEANumber, 50);
    const int terms = m_terms ? m_terms->Code : m_termsCode;

    // These names serve as parameter names too: the update builds "Name = :Name" and the insert
    // ":Name" from them, so a column added here needs an entry of the same name in p. TermsID gets
    // its entry later, because update and insert store a missing value differently.
    QStringList columns{QStringLiteral("SupplierName"), QStringLiteral("Status"), QStringLiteral("SupplierType"), QStringLiteral("Address1"),
                        QStringLiteral("Address2"), QStringLiteral("Address3"), QStringLiteral("TermsID"), QStringLiteral("TelNum"),
                        QStringLiteral("FreeGoods"), QStringLiteral("isVAT"), QStringLiteral("ContactPerson"), QStringLiteral("SSL"),
                        QStringLiteral("POMonthsToDeliver"), QStringLiteral("DOHSupplierCode"), QStringLiteral("TIN")};
    db::Params p{{QStringLiteral("SupplierName"), SupplierName}, {QStringLiteral("Status"), Status},
                 {QStringLiteral("SupplierType"), SupplierType}, {QStringLiteral("Address1"), Address1},
                 {QStringLiteral("Address2"), Address2}, {QStringLiteral("Address3"), Address3},
                 {QStringLiteral("TelNum"), TelNum}, {QStringLiteral("FreeGoods"), bit(FreeGoods)},
                 {QStringLiteral("isVAT"), bit(VATSupplier)}, {QStringLiteral("ContactPerson"), ContactPerson},
                 {QStringLiteral("SSL"), SSL}, {QStringLiteral("POMonthsToDeliver"), DT},
                 {QStringLiteral("DOHSupplierCode"), DOHSupplierCode}, {QStringLiteral("TIN"), TIN}};
    // A column whose condition is off stays out of the statement altogether, so an existing row
    // keeps what it has there.
    if (dtDay) {
        columns << QStringLiteral("DTDay");
        p.insert(QStringLiteral("DTDay"), DTDay);
    }
    if (remarks) {
        columns << QStringLiteral("Remarks");
        p.insert(QStringLiteral("Remarks"), Remarks.trimmed());
    }
    if (pdea) {
        columns << QStringLiteral("PDEANum");
        p.insert(QStringLiteral("PDEANum"), PDEANumber);
    }

    db::Connection& c = m_connection.get();
    db::Transaction t(c);
    if (!isNewCode(code)) {
        // An existing supplier without terms keeps none (NULL); a new one is written with 0.
        p.insert(QStringLiteral("TermsID"), terms == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(terms));
        p.insert(QStringLiteral("SupplierID"), code);
        QStringList assignments;
        for (const QString& column : columns) assignments << column + QStringLiteral(" = :") + column;
        // A supplier read from its row is saved there or not at all: a row gone since is refused.
        if (updateRow(c, QStringLiteral("tbInvSupplier"), assignments.join(QStringLiteral(", ")), QStringLiteral("SupplierID = :SupplierID"), p,
                      EditCount, QStringLiteral("supplier")) > 0) {
            t.commit();
            return true;
        }
    }
    // Reached for a new code, or when the update found no row for a supplier not read from one. A
    // typed code is then dropped: with 41 as the largest number the supplier gets 42. At KORVU the
    // limit has twelve digits instead of four.
    const QString newCode = QString::number(newTextCode(c, QStringLiteral("tbInvSupplier"), QStringLiteral("SupplierID"),
                                                        korvu ? 999999999999LL : 9999));
    // Set for the insert: a supplier without terms gets 0 here, where the update uses NULL.
    p.insert(QStringLiteral("TermsID"), terms);
    p.insert(QStringLiteral("SupplierID"), newCode);
    // The key joins the list only now, since the update must not assign it. The first colon stands
    // in the pattern and the separator brings the others, giving ":SupplierID, :SupplierName" and
    // so on.
    columns.prepend(QStringLiteral("SupplierID"));
    c.exec(QStringLiteral("INSERT INTO tbInvSupplier (%1) VALUES (:%2)").arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))), p);
    t.commit();
    // Taken over after the commit, so a failed insert leaves the held code and version alone. The
    // next save then passes 0 as the version it expects.
    SupplierID = newCode;
    EditCount = 0;
    return true;
}
