#include "MemoryCases.h"

#include "masters/frmBuildProduct.h"
#include "report/Report.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
double statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("no /proc/self/status");
    const QByteArray k = QByteArray(key) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(k)) return line.mid(k.size()).trimmed().split(' ').first().toDouble();
    throw std::runtime_error(std::string("no ") + key);
}

// The peak starts again from the present resident memory.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1) throw std::runtime_error("cannot reset the peak (/proc/self/clear_refs)");
}

// The location with the fewest stock rows.
QString smallestLocation(Env& env)
{
    return env.db()
        .value(QStringLiteral("SELECT LocationID FROM tbInvent GROUP BY LocationID ORDER BY COUNT(*), LocationID"))
        .toString();
}

std::unique_ptr<frmBuildProduct> g_itemMaster;

int itemMasterList(Env& env, bool small)
{
    if (!g_itemMaster) {
        // The window goes with the application, not after it.
        static const bool registered = [] {
            qAddPostRoutine([] { g_itemMaster.reset(); });
            return true;
        }();
        Q_UNUSED(registered);
        g_itemMaster = std::make_unique<frmBuildProduct>();
        g_itemMaster->setActiveConnection(env.db());
        if (!g_itemMaster->load()) throw std::runtime_error("the item master did not open");
    }
    frmBuildProduct& w = *g_itemMaster;
    if (small) {
        w.chkSearchALL->setChecked(false);
        w.txtSearch->setText(env.items.first());
        int enter = 13;
        w.txtSearch_KeyPress(enter);
    } else {
        w.chkSearchALL->setChecked(true);
        w.RefreshData();
    }
    return w.grdListing->Rows() - 1;
}

int stockListingPdf(Env& env, bool small)
{
    modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("rptStockListing.rpt")),
                                 QVariantList{small ? smallestLocation(env) : env.largestLocation});
    modInventory::SaveReportAsPDF(QStringLiteral("Bench Stock Listing Memory"));
    const int rows = modInventory::gobjReport->rowCount();
    modInventory::gobjReport.reset();
    return rows;
}

} // namespace

const std::vector<MemoryCase>& memoryCases()
{
    static const std::vector<MemoryCase> cases{
        {QStringLiteral("ItemMasterListAll"), QStringLiteral("the item master's listing of every item"), itemMasterList},
        {QStringLiteral("StockListingPdf"), QStringLiteral("the largest location's stock listing to a PDF file"), stockListingPdf},
    };
    return cases;
}

void measureMemory(Env& env, const MemoryCase& c)
{
    c.list(env, true);
    // The heap kept after the short list (the program keeps freed memory) goes back to the system,
    // so that the long list's pages count whether they are new or reused.
    malloc_trim(0);
    const double before = statusKb("VmRSS");
    const double sqliteBefore = double(sqlite3_memory_used()) / 1024.0;
    resetPeak();
    sqlite3_memory_highwater(1);
    const int rows = c.list(env, false);
    const double peak = statusKb("VmHWM");
    // SQLite's page cache grows up to the connection's cache size whatever the list: shown apart.
    const double sqliteGrowth = std::max(0.0, double(sqlite3_memory_highwater(0)) / 1024.0 - sqliteBefore);
    g_itemMaster.reset();
    const double own = std::max(0.0, peak - before - sqliteGrowth);
    std::printf("%-28s %-10s %9d rows %10.0f KB peak growth %8.0f bytes a row, %8.0f KB of it SQLite's, %6.0f bytes a row without   %s\n",
                qPrintable(c.name), qPrintable(env.engineName()), rows, peak - before, (peak - before) * 1024.0 / std::max(rows, 1), sqliteGrowth,
                own * 1024.0 / std::max(rows, 1), qPrintable(c.note));
    std::fflush(stdout);
}

} // namespace bench
