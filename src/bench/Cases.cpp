// The first cases: the lookups of typed texts, the location list, the report work-table fills,
// the stock listing to PDF, a grid of the largest location, and the start-up.
#include "Bench.h"
#include "BareMasterList.h"
#include "BarePdf.h"

#include "mainwindow/Startup.h"
#include "mainwindow/frmInvMain.h"
#include "report/Report.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportServices.h"
#include "reporting/ReportWorkTables.h"
#include "server/procs/common/ItemQueries.h"
#include "startup/Computations.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"
#include "ui/ScriptedUi.h"
#include "Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>
#include <stdexcept>

namespace bench {

namespace {

bool sqlite(const Env& env) { return env.info.engine == db::Engine::SQLite; }

// The report period of the fills: the last three months up to today.
QString periodStart() { return QDate::currentDate().addMonths(-3).toString(QStringLiteral("yyyy-MM-dd")); }
QString periodEnd() { return QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd")); }
QDate startDate() { return QDate::currentDate().addMonths(-3); }
QDate endDate() { return QDate::currentDate().addDays(1); }

// The texts typed into an item search, one keystroke after the other from the third letter.
QStringList keystrokes(const Env& env)
{
    QStringList out;
    const QString name = env.searchName.left(7);
    for (int n = 3; n <= name.size(); ++n) out << name.left(n);
    return out;
}

// The item lookup's search statement, written by hand: the names first, then the location.
QString bareSearch(const Env& env, bool atLocation)
{
    QString sql = QStringLiteral(
        "WITH N AS MATERIALIZED (SELECT %1 FROM tbInvMaster WHERE (ItemStatus = 0 OR ItemStatus IS NULL) AND ItemName %2 ? ESCAPE '\\') "
        "SELECT A.ItemID, A.ItemName, E.GenericName, A.ItemDesc, B.SupplierName, %3.ItemStatus, A.Packing, C.ItemClassificationName "
        "FROM %4 ")
                      .arg(sqlite(env) ? QLatin1String("ItemID") : QLatin1String("ItemID, ItemName, ItemDesc, GenericID, SupplierID, ItemStatus, Packing, ItemClassificationID"),
                           sqlite(env) ? QLatin1String("LIKE") : QLatin1String("ILIKE"), atLocation ? QLatin1String("D") : QLatin1String("A"),
                           sqlite(env) ? QLatin1String("N INNER JOIN tbInvMaster A ON A.ItemID = N.ItemID") : QLatin1String("N A"));
    if (atLocation) sql += QStringLiteral("INNER JOIN tbInvent D ON D.ItemID = A.ItemID AND D.LocationID = ? ");
    sql += QStringLiteral(
        "LEFT JOIN tbInvSupplier B ON B.SupplierID = A.SupplierID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = A.ItemClassificationID "
        "LEFT JOIN tbForGeneric E ON E.GenericID = A.GenericID ");
    if (atLocation) sql += QStringLiteral("WHERE (D.ItemStatus = 0 OR D.ItemStatus IS NULL) ");
    return sql + QStringLiteral("ORDER BY A.ItemName, A.ItemDesc, A.ItemID");
}

// A fill's bare work: its session's rows removed, the insert in a transaction.
void bareFill(const Env& env, const QString& table, const QString& insert, const QVariantList& values)
{
    QSqlDatabase d = env.qt();
    bare::exec(d, QStringLiteral("DELETE FROM %1 WHERE SessionKey = ?").arg(table), {report::sessionKey()});
    d.transaction();
    bare::exec(d, insert, values);
    d.commit();
}

void bareNamedFill(const Env& env, const QString& table, const QString& insert, const QVariantMap& values)
{
    QSqlDatabase d = env.qt();
    bare::exec(d, QStringLiteral("DELETE FROM %1 WHERE SessionKey = ?").arg(table), {report::sessionKey()});
    d.transaction();
    QSqlQuery& q = bare::prepared(d, insert);
    for (auto it = values.cbegin(); it != values.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    q.finish();
    d.commit();
}

// The stock listing's data, as its template reads it.
QString bareStockListing()
{
    return QStringLiteral(
        "SELECT A.ItemID AS ItemID, COALESCE(B.ItemName, '') AS ItemName, COALESCE(B.ItemDesc, '') AS ItemDesc, "
        "COALESCE(C.ItemClassificationName, '(No classification)') AS ClassificationName, COALESCE(A.OnHand, 0) AS OnHand, "
        "COALESCE(A.AverageCost, B.AverageCost, 0) AS AverageCost, "
        "ROUND(CAST(COALESCE(A.OnHand, 0) * COALESCE(A.AverageCost, B.AverageCost, 0) AS NUMERIC), 4) AS Amount, "
        "COALESCE(L.Location, A.LocationID) AS Location "
        "FROM tbInvent A INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID "
        "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = B.ItemClassificationID "
        "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
        "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) AND (1 = 1 OR COALESCE(A.OnHand, 0) <> 0) "
        "ORDER BY 4, 2, 1");
}

// The grid's rows: the largest location's items.
const QString kGridRows = QStringLiteral(
    "SELECT A.ItemID AS Code, B.ItemName AS \"Item Name\", B.ItemDesc AS Description, A.OnHand AS \"On Hand\", "
    "A.AverageCost AS \"Average Cost\", A.SellingPriceIn AS \"In-Patient\", A.SellingPriceOut AS \"Out-Patient\" "
    "FROM tbInvent A INNER JOIN tbInvMaster B ON B.ItemID = A.ItemID WHERE A.LocationID = :l ORDER BY B.ItemName, A.ItemID");

// Opens a connection as the program's start does, without the program's layers.
QSqlDatabase bareOpen(const Env& env, const QString& name)
{
    const db::ConnectionInfo& i = env.info;
    QSqlDatabase d = QSqlDatabase::addDatabase(sqlite(env) ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    if (sqlite(env)) {
        d.setDatabaseName(i.path);
    } else {
        d.setHostName(i.host);
        d.setPort(i.port);
        d.setDatabaseName(i.database);
        d.setUserName(i.user);
        if (!i.password.isEmpty()) d.setPassword(i.password);
    }
    if (!d.open()) throw std::runtime_error(d.lastError().text().toStdString());
    if (sqlite(env)) {
        const QDir folder = QFileInfo(i.path).absoluteDir();
        bare::exec(d, QStringLiteral("ATTACH DATABASE ? AS PASSWORD"), {folder.filePath(QStringLiteral("password.db"))});
        bare::exec(d, QStringLiteral("ATTACH DATABASE ? AS BUILD_FILE"), {folder.filePath(QStringLiteral("build_file.db"))});
        bare::exec(d, QStringLiteral("ATTACH DATABASE ? AS FixedAsset"), {folder.filePath(QStringLiteral("fixedasset.db"))});
        // The program's files keep a rollback journal. Another journal mode here would stay with
        // the file (WAL does) and every later case would run on a database the program never has.
        for (const char* schema : {"main", "PASSWORD", "BUILD_FILE", "FixedAsset"})
            bare::exec(d, QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(QLatin1String(schema)));
    }
    return d;
}

void closeStartedWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmWelcome") || w->objectName() == QLatin1String("frmInvMain")) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A session clears its report rows when its main window closes. Each side of a fill case clears
// its rows after its run, untimed: neither side's delete pays for the other's rows, and later cases
// (the start, the ledger) meet the tables a hospital has.
void clearSessionRows(Env&)
{
    modInventory::ClearReportWorkTables();
}

// The rows a fill left for the session, each as the texts of its values (numbers to nine places,
// so that an integer and a double of the same value read alike), sorted.
QStringList sessionRows(Env& env, const QString& table)
{
    QStringList out;
    for (const db::Row& r : env.db().rows(QStringLiteral("SELECT * FROM %1 WHERE SessionKey = :s").arg(table), {{QStringLiteral("s"), report::sessionKey()}})) {
        QStringList values;
        for (const QVariant& v : r.values()) {
            bool number = false;
            const double d = v.toDouble(&number);
            values << (v.isNull() ? QStringLiteral("NULL") : number ? QString::number(d, 'f', 9) : v.toString().trimmed());
        }
        out << values.join(QChar(0x1f));
    }
    out.sort();
    return out;
}

// The bare fill is the same work only when it gives the program's rows: the first run of each side
// on each engine is compared, and a difference throws (the case's figures would mean nothing): the
// case fails and the run exits 1.
QHash<QString, QStringList> g_programRows;

std::function<void(Env&)> afterProgramFill(const QString& table)
{
    return [table](Env& env) {
        const QString key = table + env.engineName();
        if (!g_programRows.contains(key)) g_programRows.insert(key, sessionRows(env, table));
        clearSessionRows(env);
    };
}

std::function<void(Env&)> afterBareFill(const QString& table)
{
    return [table](Env& env) {
        const QString key = table + env.engineName() + QStringLiteral("-checked");
        QString difference;
        if (!g_programRows.contains(key)) {
            const QStringList program = g_programRows.value(table + env.engineName()), bare = sessionRows(env, table);
            if (program != bare) {
                int i = 0;
                while (i < program.size() && i < bare.size() && program[i] == bare[i]) ++i;
                difference = QStringLiteral("the bare fill gives %1 rows, the program %2; first difference: the program's \"%3\", the bare side's \"%4\"")
                                 .arg(bare.size())
                                 .arg(program.size())
                                 .arg(program.value(i, QStringLiteral("(none)")).replace(QChar(0x1f), QLatin1Char('|')),
                                      bare.value(i, QStringLiteral("(none)")).replace(QChar(0x1f), QLatin1Char('|')));
            }
            g_programRows.insert(key, {});
        }
        clearSessionRows(env);
        if (!difference.isEmpty()) throw std::runtime_error(difference.toStdString());
    };
}

const Registrar cases{{
    {QStringLiteral("ResolveBarcode"), QStringLiteral("200 scanned codes"),
     [](Env& env) {
         for (QString code : env.barcodes) modInventory::ResolveBarcode(code);
     },
     [](Env& env) {
         for (const QString& code : env.barcodes) bare::rows(env.qt(), QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE BarCode = ?"), {code});
     },
     {}},

    {QStringLiteral("ItemLookupSearch"), QStringLiteral("name contains, typed letter by letter, at the largest location"),
     [](Env& env) {
         for (const QString& text : keystrokes(env)) sp_Inv_SearchItemName(env.db(), text, NameMatch::Contains, env.largestLocation);
     },
     [](Env& env) {
         for (const QString& text : keystrokes(env))
             bare::rows(env.qt(), bareSearch(env, true), {db::likeContains(text), env.largestLocation});
     },
     {}},

    {QStringLiteral("ItemNamePrefix"), QStringLiteral("name starts with, typed letter by letter, whole item file"),
     [](Env& env) {
         for (const QString& text : keystrokes(env)) sp_Inv_SearchItemName(env.db(), text, NameMatch::Prefix);
     },
     [](Env& env) {
         for (const QString& text : keystrokes(env)) bare::rows(env.qt(), bareSearch(env, false), {db::likeStartsWith(text)});
     },
     {}},

    {QStringLiteral("AverageConsumption"), QStringLiteral("200 items of the largest location, six months"),
     [](Env& env) {
         const QDate today = QDate::currentDate();
         for (const QString& item : env.items)
             modInventory::AverageConsumption(item, env.largestLocation, today.addMonths(-6), today, QStringLiteral("WD"));
     },
     [](Env& env) {
         const QDate today = QDate::currentDate();
         for (const QString& item : env.items)
             bare::rows(env.qt(), QStringLiteral("SELECT SUM(Quantity) FROM tbInvStockCard WHERE ItemID = ? AND LocationID = ? "
                                                 "AND SummaryCode = 'WD' AND TransDate >= ? AND TransDate < ?"),
                        {item, env.largestLocation, today.addMonths(-6), today.addDays(1)});
     },
     {}},

    {QStringLiteral("LoadLocation"), QStringLiteral("a location box filled 50 times"),
     [](Env&) {
         ui::DataCombo box;
         for (int i = 0; i < 50; ++i) modInventory::LoadLocation(box, false, true);
     },
     // The floor of filling a box: the locations read and put into a plain combo box.
     [](Env& env) {
         QComboBox box;
         for (int i = 0; i < 50; ++i) {
             QSqlQuery q(env.qt());
             q.setForwardOnly(true);
             if (!q.exec(QStringLiteral("SELECT Location, LocationID FROM tbInvLocation WHERE (NOT Status = 'I' OR Status IS NULL) ORDER BY Location")))
                 throw std::runtime_error(q.lastError().text().toStdString());
             box.clear();
             while (q.next()) box.addItem(q.value(0).toString(), q.value(1));
             box.setCurrentIndex(box.findData(modInventory::gstrDefaultLocation));
         }
     },
     {},
     QStringLiteral("a location box filled fifty times, 4.3-7.3 / 2.8-4.6 ms on SQLite and 6.6-9.9 / 5.2-6.5 on PostgreSQL: a "
                    "tenth of a millisecond a fill or less, far below what a person notices; a profile puts three quarters of "
                    "the time above the floor in the box itself (a model item a row, each with its location's code for look-ups "
                    "by code, and the default found by its code) and the rest in the rows read into the program's rows, where "
                    "the floor adds the texts to a plain box")},

    {QStringLiteral("MasterInvListReport"), QStringLiteral("largest location, three months"),
     [](Env& env) { modInventory::MasterInvListReport(env.largestLocation, periodStart(), periodEnd()); },
     [](Env& env) {
         bareNamedFill(env, QStringLiteral("tbInvRptMasterInvList"), bareMasterList(sqlite(env)),
                       {{QStringLiteral("session"), report::sessionKey()}, {QStringLiteral("location"), env.largestLocation},
                        {QStringLiteral("start"), startDate()}, {QStringLiteral("end"), endDate()}});
     },
     afterProgramFill(QStringLiteral("tbInvRptMasterInvList")), {}, afterBareFill(QStringLiteral("tbInvRptMasterInvList"))},

    {QStringLiteral("IssuanceReport"), QStringLiteral("largest location, three months"),
     [](Env& env) { modInventory::IssuanceReport(env.largestLocation, periodStart(), periodEnd()); },
     [](Env& env) {
         bareFill(env, QStringLiteral("tbInvRptIssuance"),
                  QStringLiteral("INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
                                 "SELECT ?, TargetLocationID, ItemID, NetCost, Quantity, RefNum, TransDate FROM tbInvStockCard "
                                 "WHERE LocationID = ? AND SummaryCode = 'WD' AND TransDate >= ? AND TransDate < ?"),
                  {report::sessionKey(), env.largestLocation, startDate(), endDate()});
     },
     afterProgramFill(QStringLiteral("tbInvRptIssuance")), {}, afterBareFill(QStringLiteral("tbInvRptIssuance"))},

    {QStringLiteral("MonitoringReport"), QStringLiteral("every location and classification, three months"),
     [](Env&) { modInventory::MonitoringReport(QString(), QString(), QStringLiteral("Y"), periodStart(), periodEnd()); },
     [](Env& env) {
         bareFill(env, QStringLiteral("tbInvRptMonitor"),
                  QStringLiteral(
                      "INSERT INTO tbInvRptMonitor (SessionKey, ItemID, ItemName, ItemDesc, Packing, ListCost, OnHand, QuantityIn, "
                      "QuantityOut, ClassificationName, MaxCon, MinCon, consumption_date, Location) "
                      "SELECT ?, A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), COALESCE(B.Packing, 0), "
                      "COALESCE(ROUND(B.AverageCost, 2), 0), COALESCE(A.OnHand, 0), COALESCE(C.QtyIn, 0), COALESCE(C.QtyOut, 0), "
                      "COALESCE(D.ItemClassificationName, ''), COALESCE(A.MaxStockLevel, 0), COALESCE(A.MinStockLevel, 0), "
                      "CASE WHEN C.ConsumptionDate IS NULL OR C.ConsumptionDate < '1900-01-02' "
                      "THEN (CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END) ELSE C.ConsumptionDate END, A.LocationID "
                      "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                      "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
                      "LEFT JOIN (SELECT LocationID, ItemID, MAX(Consumption_Date) AS ConsumptionDate, "
                      "SUM(CASE WHEN SummaryCode IN ('PU', 'RT') THEN Quantity ELSE 0 END) AS QtyIn, "
                      "SUM(CASE WHEN SummaryCode IN ('WD', 'PH', 'CS') THEN Quantity WHEN SummaryCode IN ('PC', 'CC') THEN -Quantity ELSE 0 END) AS QtyOut "
                      "FROM tbInvStockCard WHERE SummaryCode IN ('PU', 'RT', 'WD', 'PH', 'CS', 'PC', 'CC') "
                      "AND TransDate >= ? AND TransDate < ? GROUP BY LocationID, ItemID) C ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
                      "WHERE A.ItemID <> '' AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.QtyIn > 0 OR C.QtyOut > 0)"),
                  {report::sessionKey(), startDate(), endDate()});
     },
     afterProgramFill(QStringLiteral("tbInvRptMonitor")), {}, afterBareFill(QStringLiteral("tbInvRptMonitor"))},

    {QStringLiteral("FormularyReport"), QStringLiteral("largest location, stock and cost"),
     [](Env& env) { modInventory::FormularyReport(env.largestLocation, 1); },
     [](Env& env) {
         const QString dot = sqlite(env) ? QStringLiteral("INSTR(E.Node_Key, '.')") : QStringLiteral("STRPOS(E.Node_Key, '.')");
         bareFill(env, QStringLiteral("tbInvRptFormulary"),
                  QStringLiteral(
                      "INSERT INTO tbInvRptFormulary (SessionKey, ItemID, ItemName, ItemDesc, OnHand, AverageCost, GenericName, ClassificationName) "
                      "SELECT ?, A.ItemID, MAX(COALESCE(B.ItemName, '')), MAX(COALESCE(B.ItemDesc, '')), MAX(COALESCE(A.OnHand, 0)), "
                      "MAX(COALESCE(ROUND(B.AverageCost, 2), 0)), MAX(COALESCE(G.GenericName, '')), MAX(COALESCE(D.ClassificationName, '')) "
                      "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
                      "LEFT JOIN tbForGeneric G ON G.GenericID = B.GenericID "
                      "LEFT JOIN tbForNodes E ON E.Node_ID = G.GenericID AND E.Node_Type = 2 "
                      "LEFT JOIN tbforClassification D ON D.Node_Key = CASE WHEN %1 > 0 THEN SUBSTR(E.Node_Key, 1, %1 - 1) ELSE SUBSTR(E.Node_Key, 1, 1) END "
                      "WHERE A.LocationID = ? AND (A.ItemStatus = 0 OR A.ItemStatus IS NULL) GROUP BY A.ItemID")
                      .arg(dot),
                  {report::sessionKey(), env.largestLocation});
     },
     afterProgramFill(QStringLiteral("tbInvRptFormulary")), {}, afterBareFill(QStringLiteral("tbInvRptFormulary"))},

    {QStringLiteral("StockListingPdf"), QStringLiteral("largest location to a PDF file"),
     [](Env& env) {
         modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("rptStockListing.rpt")), QVariantList{env.largestLocation});
         modInventory::SaveReportAsPDF(QStringLiteral("Bench Stock Listing"));
     },
     [](Env& env) { bareStockListingPdf(env, bareStockListing(), env.largestLocation, QStringLiteral("bare-listing.pdf")); },
     [](Env&) { modInventory::gobjReport.reset(); },
     QStringLiteral("a listing printed now and then, not waited on at every click: 334-412 / 231-283 ms on SQLite and "
                    "348-435 / 250-290 on PostgreSQL for 569 pages (1.39x-1.50x, 1.45x-1.50x loaded); a profile counts 3.04 G instructions "
                    "against the floor's 1.94 G on SQLite: the pages' items shaped and written (0.82 G), the read into the "
                    "report's table (1.14 G against the floor's read of some 1.0 G) and every value formatted through its "
                    "format (0.25 G), where the floor's writer knows its one font's advances and its one page; each figure is "
                    "fitted to its cell once, by its characters' widths (0.04 G); the compression is the floor's"),
     // On the first run per engine: both files read back as the same texts, or the case fails.
     [](Env& env) {
         static QSet<QString> checked;
         if (checked.contains(env.engineName())) return;
         checked.insert(env.engineName());
         const QString difference = pdfTextDifference(QDir(platform::dataFolder()).filePath(QStringLiteral("PDF/Bench Stock Listing.pdf")),
                                                      QDir(env.workFolder).filePath(QStringLiteral("bare-listing.pdf")));
         if (!difference.isEmpty()) throw std::runtime_error((QStringLiteral("the two files read differently, ") + difference).toStdString());
     }},

    {QStringLiteral("FlexGrid"), QStringLiteral("the largest location's items bound to a grid"),
     [](Env& env) {
         ui::FlexGrid grid;
         grid.bind(env.db().rows(kGridRows, {{QStringLiteral("l"), env.largestLocation}}));
         (void)grid.TextMatrix(grid.Rows() - 1, 1);
     },
     [](Env& env) {
         QString sql = kGridRows;
         bare::rows(env.qt(), sql.replace(QLatin1String(":l"), QLatin1String("?")), {env.largestLocation});
     },
     {}},

    {QStringLiteral("Startup"), QStringLiteral("login to a ready main window"),
     [](Env& env) {
         auto& scripted = static_cast<ui::ScriptedUi&>(ui::current());
         scripted.onModal(QStringLiteral("frmLogin"), [&env](QDialog* d) {
             d->findChild<QLineEdit*>(QStringLiteral("txtUserID"))->setText(env.userId);
             d->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(env.password);
             d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
             return d->result();
         });
         modInventory::resetProgramState();
         modInventory::Main();
         QCoreApplication::processEvents();
         if (!frmInvMain::instance()) throw std::runtime_error("the main window did not open");
     },
     [](Env& env) {
         const QString name = QStringLiteral("bench-start");
         {
             QSqlDatabase d = bareOpen(env, name);
             bare::rows(d, QStringLiteral("SELECT EmployeeId, Password, LastName, FirstName, Right_Code1, departmentid "
                                          "FROM PASSWORD.tbPasswordMain WHERE EmployeeId = ?"), {env.userId});
             bare::rows(d, QStringLiteral("SELECT * FROM tbHospitalInfo"));
             bare::rows(d, QStringLiteral("SELECT IDKey, KeyValue FROM tbInvSwitch"));
             bare::rows(d, QStringLiteral("SELECT * FROM tbInvUserSettings WHERE UserID = ?"), {env.userId});
             bare::rows(d, QStringLiteral("SELECT * FROM tbInvUserSettingsReport WHERE UserID = ?"), {env.userId});
             bare::exec(d, QStringLiteral("INSERT INTO tbInvUserLog (UserID, ModuleName, LogText, LogDate) VALUES (?, 'Inventory', ?, ?)"),
                        {env.userId, QStringLiteral("Login User : Bench"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
             d.close();
         }
         QSqlDatabase::removeDatabase(name);
     },
     [](Env& env) {
         closeStartedWindows();
         env.login();
     },
     QStringLiteral("once a working day: 16-22 / 3.5-5.0 ms on SQLite and 301-376 / 25-27 on PostgreSQL from the login's OK to "
                    "the main window; a profile puts half of the program's side in the main window built, shown and loaded "
                    "(menus, rights, start panel, switches), a fifth in the login dialog and a seventh in the welcome window, "
                    "none of which the floor builds (it only reads the login's rows); on PostgreSQL the program's start also "
                    "runs some 140 statements on its new connection against the floor's two dozen (60 to 85 ms of the server's), "
                    "and in the whole table more: its clearing of the report work tables' old rows then scans the dead rows the "
                    "report cases before it left (the start alone takes 116 to 151 ms)")},
}};

} // namespace

} // namespace bench
