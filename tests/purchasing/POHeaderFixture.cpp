#include "POHeaderFixture.h"

#include <QTest>

namespace poregtest {

// Reads from row 1 because row 0 holds the headings. The texts come in the order shown, so a text
// at index i belongs to grid row i + 1; a grid with headings alone gives an empty list.
QStringList PORegisterTest::column(const ui::FlexGrid* grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r) out << grid->TextMatrix(r, col);
    return out;
}

void PORegisterTest::SetUp()
{
    DbTest::SetUp();
    // These fields are static and outlive a test. Left alone, loads would count the windows of
    // earlier tests, and whileShown could call a lambda holding references to locals that are
    // gone.
    StandInPODetails::loads.clear();
    StandInPODetails::saves = false;
    StandInPODetails::whileShown = nullptr;
}

void PORegisterTest::TearDown()
{
    for (QWidget* w : ui.modelessShown()) w->close();
    // No event loop runs here, so deletions put off by closing the windows are carried out by
    // hand, before the base class tears down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (auto it = m_replaced.cbegin(); it != m_replaced.cend(); ++it) {
        ui::windows::take(it.key());
        if (it.value()) ui::windows::add(it.key(), it.value());
    }
    DbTest::TearDown();
}

void PORegisterTest::useStandInEntry()
{
    const QString name = QStringLiteral("frmPODetails");
    if (!m_replaced.contains(name)) m_replaced.insert(name, ui::windows::take(name));
    ui::windows::add(name, [] { return new StandInPODetails; });
    // Answers the modal window without a user. The cast holds because the factory registered above
    // makes nothing but StandInPODetails under this name.
    ui.onModal(name, [](QDialog* d) {
        auto* w = static_cast<StandInPODetails*>(d);
        if (StandInPODetails::whileShown) StandInPODetails::whileShown(*w);
        // Set after whileShown has run, so a value the callback gives IsSaved is overwritten; a
        // test chooses the answer through saves. The dialog code is Accepted either way.
        w->IsSaved = StandInPODetails::saves;
        return int(QDialog::Accepted);
    });
}

void PORegisterTest::seedSmallHospital(const QString& site)
{
    seedHospital(site, {{QStringLiteral("VAT"), 12}});
    // Runs after the hospital row is seeded, since it fills the program's globals from it. A test
    // that changes that row later has to call it again.
    modInventory::loadHospitalInfo();
    // A fixed date, ten days after m_when, keeps the tests independent of the day they run.
    modInventory::gdteServerDate = QDateTime(QDate(2024, 5, 20), QTime(10, 0));
    const auto seed = seeding();
    struct Loc { const char* id; const char* name; const char* type; };
    for (const Loc& l : {Loc{"1", "MAIN WAREHOUSE", "M"}, Loc{"2", "PHARMACY", "M"}, Loc{"3", "WARD 3", "S"}})
        insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(l.id)},
                                                    {QStringLiteral("Location"), QLatin1String(l.name)},
                                                    {QStringLiteral("Status"), QStringLiteral("A")},
                                                    {QStringLiteral("isWareHouse"), 0},
                                                    {QStringLiteral("isDispensingArea"), 1},
                                                    {QStringLiteral("InventoryType"), QLatin1String(l.type)}});
    // Location 3 is left out, so an order placed there belongs to a location that is not the
    // user's.
    for (const char* l : {"1", "2"})
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), QLatin1String(l)}});
    insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("1")}, {QStringLiteral("SupplierName"), QStringLiteral("ALPHA PHARMA")}, {QStringLiteral("Status"), QStringLiteral("A")}});
    insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("2")}, {QStringLiteral("SupplierName"), QStringLiteral("BETA MEDICAL")}, {QStringLiteral("Status"), QStringLiteral("A")}});
    insertRow(QStringLiteral("tbForGeneric"), {{QStringLiteral("GenericID"), QStringLiteral("1")}, {QStringLiteral("GenericName"), QStringLiteral("AMOXICILLIN")}, {QStringLiteral("Status"), QStringLiteral("0")}});
    struct Item { const char* id; const char* name; const char* desc; const char* supplier; const char* gl; const char* generic; int packing; };
    // Items 100 to 102 share generic 1, with 102 from the other supplier; 103 and 200 have no
    // generic.
    const Item items[] = {
        {"100", "AMOXICILLIN", "500MG CAPSULE", "1", "GL-1", "1", 10},
        {"101", "AMOXICILLIN", "250MG CAPSULE", "1", "GL-1", "1", 20},
        {"102", "AMOXICILLIN", "125MG/5ML SUSP", "2", "GL-1", "1", 1},
        {"103", "PARACETAMOL", "500MG TABLET", "1", "GL-2", "", 100},
        {"200", "GAUZE PAD", "4X4 STERILE", "2", "GS-1", "", 50},
    };
    // An empty generic is stored as NULL, not as an empty text.
    for (const Item& i : items)
        insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QLatin1String(i.id)},
                                                  {QStringLiteral("ItemName"), QLatin1String(i.name)},
                                                  {QStringLiteral("ItemDesc"), QLatin1String(i.desc)},
                                                  {QStringLiteral("SupplierID"), QLatin1String(i.supplier)},
                                                  {QStringLiteral("GLCode"), QLatin1String(i.gl)},
                                                  {QStringLiteral("GenericID"), *i.generic ? QVariant(QLatin1String(i.generic)) : QVariant()},
                                                  {QStringLiteral("Packing"), i.packing},
                                                  {QStringLiteral("ItemStatus"), 0}});
    modInventory::gstrInventoryTypes = QStringLiteral("A");
    // Grants every right by default, so a test wanting fewer must call grantPO after this seeding.
    grantPO();
}

void PORegisterTest::grantPO(bool create, bool edit, bool del)
{
    modInventory::isPOCreate = create;
    modInventory::isPOEdit = edit;
    modInventory::isPODelete = del;
    modInventory::isPOTransaction = true;
}

// Inserts one header and a row for each line. Entries in header replace the defaults by column
// name or add columns, but the lines keep the generated record number and the number passed in.
qint64 PORegisterTest::order(const QString& number, const QString& status, bool posted, const QList<Line>& lines, const QVariantMap& header)
{
    // The nth order of a test gets record n and a date n minutes after m_when: the fifth has
    // record 5 and 09:05. Newest first is therefore the reverse of the order of creation.
    const qint64 record = m_nextRecord++;
    QVariantMap h{{QStringLiteral("RecordNumber"), record},
                  {QStringLiteral("PONumber"), number},
                  {QStringLiteral("OrderDate"), m_when.addSecs(record * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                  {QStringLiteral("SupplierID"), QStringLiteral("1")},
                  {QStringLiteral("LocationID"), QStringLiteral("1")},
                  {QStringLiteral("OrderStatus"), status},
                  {QStringLiteral("isPosted"), posted ? 1 : 0},
                  {QStringLiteral("TotalCost"), 0},
                  {QStringLiteral("Remarks"), QStringLiteral("ORDER ") + number}};
    for (auto it = header.cbegin(); it != header.cend(); ++it) h[it.key()] = it.value();
    Currency total;
    for (const Line& l : lines) total += Currency::fromDouble(l.unitCost) * l.quantity;
    // The total is the sum of cost times quantity, so 3 at 10 gives 30, unless the caller states
    // one. Without lines it is zero.
    if (!header.contains(QStringLiteral("TotalCost"))) h[QStringLiteral("TotalCost")] = total.toString(4);
    insertRow(QStringLiteral("tbInvPOHeader"), h);
    // Lines take their location from the merged header, so an overridden location reaches them
    // too. They carry NEW in place of the number until the order is posted.
    for (const Line& l : lines)
        insertRow(QStringLiteral("tbInvPODetails"),
                  {{QStringLiteral("RecordNumber"), record},
                   {QStringLiteral("PONumber"), posted ? number : QStringLiteral("NEW")},
                   {QStringLiteral("ItemID"), l.item},
                   {QStringLiteral("OrigItemID"), l.item},
                   {QStringLiteral("LocationID"), h.value(QStringLiteral("LocationID"))},
                   {QStringLiteral("Quantity"), l.quantity},
                   {QStringLiteral("Packing"), 10},
                   {QStringLiteral("UnitCost"), Currency::fromDouble(l.unitCost).toString(4)},
                   {QStringLiteral("TotalCost"), (Currency::fromDouble(l.unitCost) * l.quantity).toString(4)},
                   {QStringLiteral("NetAmount"), (Currency::fromDouble(l.unitCost) * l.quantity).toString(4)},
                   {QStringLiteral("WithVAT"), QStringLiteral("N")},
                   {QStringLiteral("OrderStatus"), l.status},
                   {QStringLiteral("QuantityRecv"), l.received},
                   {QStringLiteral("RIVRecordNumber"), l.rivRecord},
                   {QStringLiteral("RONumber"), l.roNumber.isEmpty() ? QVariant() : QVariant(l.roNumber)},
                   {QStringLiteral("RePONumber"), l.rePONumber}});
    return record;
}

// Works like order() but with a counter of its own, and gives every requisition the same date.
// Column names are case-sensitive map keys: the status must be overridden as orderStatus, or a
// second entry is added beside the default.
qint64 PORegisterTest::requisition(const QString& number, const QString& status, const QList<QPair<QString, double>>& lines,
                                   const QVariantMap& header, const QVariantMap& lineColumns)
{
    const qint64 record = m_nextRIV++;
    QVariantMap h{{QStringLiteral("RecordNumber"), record},
                  {QStringLiteral("RIVNumber"), number},
                  {QStringLiteral("RIVDate"), m_when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                  {QStringLiteral("LocationID"), QStringLiteral("1")},
                  {QStringLiteral("orderStatus"), status},
                  {QStringLiteral("isEP"), 0}};
    for (auto it = header.cbegin(); it != header.cend(); ++it) h[it.key()] = it.value();
    insertRow(QStringLiteral("tbInvRIVHeader"), h);
    for (const auto& [item, qty] : lines) {
        QVariantMap d{{QStringLiteral("RecordNumber"), record}, {QStringLiteral("ItemID"), item}, {QStringLiteral("Qty"), qty},
                      {QStringLiteral("UnitCost"), QStringLiteral("12.5")}, {QStringLiteral("bitGeneric"), 0}};
        // The same extra columns go to every line of the requisition; lines that differ in them
        // need separate calls.
        for (auto it = lineColumns.cbegin(); it != lineColumns.cend(); ++it) d[it.key()] = it.value();
        insertRow(QStringLiteral("tbInvRIVDetails"), d);
    }
    return record;
}

// Compares the whole log text, so the caller must give the line in full, with the order number
// where there is one.
int PORegisterTest::logLines(const QString& text)
{
    return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), text}});
}

QString PORegisterTest::scalar(const QString& sql, const db::Params& params)
{
    return db().value(sql, params).toString();
}

// Activation is what makes the register load its list, so the window is made active explicitly and
// the pending events are run before returning.
void PORegisterTest::activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// Types into what is already there; the control is not cleared first.
void PORegisterTest::type(QWidget* control, const QString& text)
{
    control->setFocus();
    QTest::keyClicks(control, text);
}

void PORegisterTest::press(QWidget* control, Qt::Key key)
{
    QTest::keyClick(control, key);
}

} // namespace poregtest
