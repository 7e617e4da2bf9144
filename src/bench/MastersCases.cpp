// The maintenance windows: the save of the largest location under switch 113, which recomputes
// the selling prices of every item the location carries, against the bare UPDATE of those prices.
#include "Bench.h"

#include "masters/locations/frmBuildLocation.h"
#include "ui/ScriptedUi.h"

#include <stdexcept>

namespace bench {

namespace {

// Switch 113 in the table, on for the program's run and off after it (untimed): the location
// window reads its switches when it opens, and the hospital stays as made for the other cases.
void priceSwitch(Env& env, bool on)
{
    db::Connection& c = env.db();
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '113'"));
    if (on) c.exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('113', 1)"));
    t.commit();
}

const Registrar cases{{
    {QStringLiteral("LocationSavePrices"), QStringLiteral("the largest location saved in its window under switch 113"),
     [](Env& env) {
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
     // The prices as the program sets them: the cost and mark-up multiplied out to nine places before
     // the ceiling (binary noise never raises a price by one), a price kept where there is no cost.
     [](Env& env) {
         QSqlDatabase d = env.qt();
         const bool lite = env.info.engine == db::Engine::SQLite;
         const QString price = lite ? QStringLiteral("COALESCE(CEILING(ROUND(AverageCost * (1 + %1 / 100.0), 9)), %2)")
                                    : QStringLiteral("COALESCE(CEILING(ROUND(CAST(AverageCost AS NUMERIC) * (1 + CAST(%1 AS NUMERIC) / 100), 9)), %2)");
         d.transaction();
         bare::exec(d, QStringLiteral("UPDATE tbInvent SET SellingPriceIn = %1, SellingPriceOut = %2 WHERE LocationID = ?")
                           .arg(price.arg(QStringLiteral("Markup_In"), QStringLiteral("SellingPriceIn")),
                                price.arg(QStringLiteral("Markup_Out"), QStringLiteral("SellingPriceOut"))),
                    {env.largestLocation});
         d.commit();
     },
     [](Env& env) {
         static_cast<ui::ScriptedUi&>(ui::current()).clear();
         priceSwitch(env, false);
     },
     QStringLiteral("a save made a few times a year: 99-190 / 87-164 ms on SQLite and 228-597 / 201-743 on PostgreSQL; the "
                    "program's price statement is the floor's (one UPDATE of the location's 33,000 stock rows, the same prices), "
                    "and a profile puts the time above the floor in the location window built, its list filled and the location "
                    "loaded and written with its columns and log line (some 6 % of the program's side on SQLite, a client's 15 "
                    "ms on PostgreSQL)"),
     {},
     [](Env& env) { priceSwitch(env, true); }},
}};

} // namespace

} // namespace bench
