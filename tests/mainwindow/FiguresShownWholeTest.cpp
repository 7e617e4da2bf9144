// Every grid and figure box the demo hospital's menus open shows its figures whole, as the printed
// pages do: the demo's documents and stock hold the widest figure of each kind, and each figure a
// window shows in a visible grid cell is drawn whole (never "12,775,1…"), and each figure box has
// room for its figure in the type it is drawn in. The kinds, as on paper:
//
//   quantity   99,999.9999 (quantities, on hand, balances, stock levels)
//   unit cost  99,999.9999 (list, net and average costs, selling prices)
//   amount     9,999,999.99 (a line's amount)
//   total      999,999,999.99 (a document's total)
#include "mainwindow/DemoAdmin.h"
#include "mainwindow/MenuFakes.h"
#include "server/DemoData.h"
#include "server/procs/admin/AdminProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "support/ShownFigures.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>

using namespace modInventory;

namespace {

constexpr double kQuantity = 99999.9999;
constexpr double kUnitCost = 99999.9999;
constexpr double kAmount = 9999999.99;
constexpr double kTotal = 999999999.99;

class FiguresShownWholeTest : public mainwindowtest::DemoAdminTest {
protected:
    void SetUp() override
    {
        setUpDemoAdmin([this] {
            // The widest figure of each kind in every document line, stock row and card row.
            const db::Params wide{{QStringLiteral("q"), kQuantity}, {QStringLiteral("c"), kUnitCost}, {QStringLiteral("a"), kAmount},
                                  {QStringLiteral("t"), kTotal}};
            for (const char* sql : {
                     "UPDATE tbInvStockCard SET Quantity = :q, Balance = :q, NetCost = :c, AverageCost = :c, ListCost = :c, Amount = :a",
                     "UPDATE tbInvent SET OnHand = :q, ReservedQty = :q, DamagedQty = :q, ExpiredQty = :q, MinStockLevel = :q, "
                     "MaxStockLevel = :q, AverageCost = :c, ListCost = :c, SellingPriceIn = :c, SellingPriceOut = :c",
                     "UPDATE tbInvMaster SET ListCost = :c, AverageCost = :c, NetCost = :c",
                     "UPDATE tbInvPODetails SET Quantity = :q, UnitCost = :c, TotalCost = :a, NetAmount = :a",
                     "UPDATE tbInvPOHeader SET TotalCost = :t",
                     "UPDATE tbInvRRDetails SET Quantity = :q, ListCost = :c, NetCost = :c, TotalNetCost = :a, GrossAmount = :a, "
                     "TotalGrossAmount = :a",
                     "UPDATE tbInvRRHeader SET InvoiceAmount = :t",
                     "UPDATE tbInvRIVDetails SET Qty = :q, OnHand = :q, UnitCost = :c",
                     "UPDATE tbInvWithdrawDetails SET Quantity = :q, UnitCost = :c, AverageCost = :c",
                 }) {
                db::Params used;
                for (auto it = wide.cbegin(); it != wide.cend(); ++it)
                    if (QString::fromLatin1(sql).contains(QLatin1Char(':') + it.key())) used.insert(it.key(), it.value());
                db().exec(QString::fromLatin1(sql), used);
            }
        });
        onEveryModal([this](QDialog* d) {
            d->show();
            QApplication::processEvents();
            lookAt(d, m_path);
            return int(QDialog::Rejected);
        });
    }

    // The figures of a shown window's grids and boxes, read as drawn.
    void lookAt(QWidget* window, const QString& path)
    {
        QApplication::processEvents();
        int cells = 0, boxes = 0;
        const QString where = QStringLiteral("%1 (%2)").arg(path, window->objectName());
        for (const QString& cut : testsupport::cutGridFigures(window, &cells)) m_cut << where + QStringLiteral(": ") + cut;
        for (const QString& cut : testsupport::cutFigureBoxes(window, &boxes)) m_cut << where + QStringLiteral(": ") + cut;
        if (cells > 0) m_gridsWithFigures << window->objectName();
        if (boxes > 0) m_boxesWithFigures << window->objectName();
        m_windows << window->objectName();
        m_cells += cells;
        m_boxes += boxes;
    }

    QString m_path;
    QStringList m_cut;
    QSet<QString> m_gridsWithFigures, m_boxesWithFigures, m_windows;
    int m_cells = 0, m_boxes = 0;
};

TEST_F(FiguresShownWholeTest, EveryGridAndBoxTheMenusOpenShowsTheWidestFiguresWhole)
{
    frmInvMain* main = &openMain();
    QStringList empty;
    const QList<QPair<QString, QAction*>> all = menuCommands(*main, empty);
    ASSERT_FALSE(all.isEmpty());
    // A question a window asks on the way is the window's own; the census answers none.
    QStringList questions;
    ui::ScriptedUi::setFailureReporter([&](const QString& p) { questions << p; });
    lookAt(main, QStringLiteral("main window"));
    for (const auto& [path, action] : all) {
        if (action->objectName() == QLatin1String("mnuExit")) continue;
        ui.clear();
        answerWhatItAsksFirst(action);
        m_path = path;
        QList<QPointer<QWidget>> before;
        for (QWidget* w : ui.modelessShown()) before << w;
        action->trigger();
        QApplication::processEvents();
        for (QWidget* w : ui.modelessShown()) {
            if (before.contains(w) || !w->isVisible()) continue;
            QWidget* window = w;
            if (ui::Window* own = ui::Window::of(w)) window = own->widget();
            lookAt(window, path);
            window->close();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::ScriptedUi::setFailureReporter([](const QString& p) { ADD_FAILURE() << p.toStdString(); });
    EXPECT_TRUE(m_cut.isEmpty()) << "figures cut:\n" << m_cut.join(QLatin1Char('\n')).toStdString();
    RecordProperty("census", QStringLiteral("%1 windows; %2 figure cells in the grids of %3; %4 figure boxes in %5")
                                 .arg(m_windows.size()).arg(m_cells).arg(m_gridsWithFigures.size()).arg(m_boxes).arg(m_boxesWithFigures.size())
                                 .toStdString());
    // The census reached the lists the cut figures were found in, and boxes holding figures.
    for (const char* name : {"frmPOHeader", "frmRRHeader", "frmWithdrawHeader", "frmRIVHeader"})
        EXPECT_TRUE(m_gridsWithFigures.contains(QLatin1String(name))) << name << " showed no figure; with figures: "
                                                                      << QStringList(m_gridsWithFigures.values()).join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(m_boxesWithFigures.isEmpty());
}

} // namespace
