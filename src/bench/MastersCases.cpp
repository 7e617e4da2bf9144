// The maintenance windows: the save of the largest location under switch 113, which recomputes
// the selling prices of every item the location carries, against the bare UPDATE of those prices.
#include "Bench.h"

#include "masters/locations/frmBuildLocation.h"
#include "startup/modInventory.h"
#include "ui/ScriptedUi.h"

#include <stdexcept>

namespace bench {

namespace {

// Switch 113 on in the program's loaded copy of the switches, as after a start with it on; the
// database's row is taken away again, so the hospital stays as it was made for the other cases.
void priceSwitchOn(Env& env)
{
    if (modInventory::GetSwitch(QStringLiteral("113"))) return;
    db::Connection& c = env.db();
    auto set = [&](bool on) {
        db::Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '113'"));
        if (on) c.exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('113', 1)"));
        t.commit();
    };
    set(true);
    modInventory::gclsSwitches.Load(c);
    set(false);
}

const Registrar cases{{
    {QStringLiteral("LocationSavePrices"), QStringLiteral("the largest location saved in its window under switch 113"),
     [](Env& env) {
         priceSwitchOn(env);
         frmBuildLocation w;
         w.setActiveConnection(env.db());
         if (!w.load()) throw std::runtime_error("the location window did not open");
         for (int r = 1; r < w.grdLocation->Rows(); ++r)
             if (w.grdLocation->TextMatrix(r, 0) == env.largestLocation) w.grdLocation->setRow(r);
         w.cmdOptions_1->click();
         if (w.txtCode->text() != env.largestLocation) throw std::runtime_error("the location did not load");
         w.cmdSave->click();
         if (w.tabBuildFile->currentIndex() != 0) throw std::runtime_error("the location was not saved");
     },
     [](Env& env) {
         QSqlDatabase d = env.qt();
         d.transaction();
         bare::exec(d, QStringLiteral("UPDATE tbInvent SET SellingPriceIn = CEILING(AverageCost * (1 + Markup_In / 100.0)), "
                                      "SellingPriceOut = CEILING(AverageCost * (1 + Markup_Out / 100.0)) WHERE LocationID = ?"),
                    {env.largestLocation});
         d.commit();
     },
     [](Env&) { static_cast<ui::ScriptedUi&>(ui::current()).clear(); },
     QStringLiteral("under a tenth of a second for a save made a few times a year (15 to 60 milliseconds); "
                    "the program also builds the location window, "
                    "lists the locations, loads the one chosen and writes its row, columns and log line, the bare side is the "
                    "price recompute alone")},
}};

} // namespace

} // namespace bench
