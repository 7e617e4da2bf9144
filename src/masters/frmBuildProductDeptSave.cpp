// The save of "Update Product Table (Location)": the checks, then the item's row at the location
// with its VA and HMO rates, site columns, price-update mark, price-change record and user-log
// line in one transaction; the notice comes after the commit.
#include "masters/frmBuildProductDept.h"

#include "Decimal.h"
#include "server/procs/common/RecordVersion.h"
#include "server/procs/masters/PerLocationProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QDialog>
#include <QMetaObject>
#include <algorithm>
#include <cmath>

using namespace modInventory;

namespace {


enum class Kind { Number, Whole, Money };

} // namespace

// What the detail holds, read and checked for the save.
struct DetailValues {
    InventRow row;
    double listCost = 0;
    int packing = 0;
    double vaIn = 0, vaOut = 0, hmoIn = 0, hmoOut = 0;
    Currency vaInPrice, vaOutPrice, hmoInPrice, hmoOutPrice;
    double ppmp = 0, damaged = 0, reserved = 0, expired = 0;
};

namespace {

// The value of a box for the save: 0 for an empty box; nothing, after the box's message with the
// focus in it, for a text that is no number or a value its column cannot hold.
std::optional<double> saved(QLineEdit* box, const QString& message, Kind kind = Kind::Number, int places = -1)
{
    const QString text = box->text().trimmed();
    std::optional<double> v = 0.0;
    if (!text.isEmpty()) {
        if (!modTools::IsNumeric(text)) v.reset();
        else v = modTools::NumOrZero(text);
    }
    if (v && !decimal::representable(*v)) v.reset();
    if (v && places >= 0) v = decimal::roundHalfEven(*v, places);
    if (v && kind == Kind::Whole) v = decimal::roundHalfEven(*v, 0);
    if (v && kind == Kind::Money && !Currency::tryFromDouble(*v)) v.reset();
    if (!v) {
        ui::MsgBox(message);
        if (box->isVisible() && box->isEnabled()) box->setFocus();
    }
    return v;
}

Currency money(double v) { return Currency::fromDouble(v); }

} // namespace

bool frmBuildProductDept::readSaveValues(DetailValues& v)
{
    InventRow& r = v.row;
    r.LocationID = m_detailLocationID;
    r.ItemID = txtCode->text().trimmed();
    struct Box {
        QLineEdit* box;
        const char* message;
        Kind kind;
        int places;
        double* target;
    };
    double priceIn = 0, priceOut = 0, averageCost = 0, vaInPrice = 0, vaOutPrice = 0, hmoInPrice = 0, hmoOutPrice = 0;
    // Mark-ups and prices keep five decimals, levels and consumption are whole, both on an insert
    // and on an update.
    std::vector<Box> boxes = {
        {txtMarkupIn, "Invalid Inpatient Markup.", Kind::Number, 5, &r.MarkupIn},
        {txtMarkupOut, "Invalid Outpatient Markup.", Kind::Number, 5, &r.MarkupOut},
        {txtSellingPriceIn, "Invalid In-patient selling price...", Kind::Money, 5, &priceIn},
        {txtSellingPriceOut, "Invalid out-patient selling price...", Kind::Money, 5, &priceOut},
        {txtAverageCost, "Invalid Average Cost...", Kind::Money, 5, &averageCost},
        {txtMinimumStockLevel, "Invalid Minimum Stock Level...", Kind::Whole, -1, &r.MinStockLevel},
        {txtAverageConsumption, "Invalid Average Consumption...", Kind::Whole, -1, &r.AveConsumption},
        {txtMaximumStockLevel, "Invalid Maximum Stock Level...", Kind::Whole, -1, &r.MaxStockLevel},
        {txtFloor, "Invalid Floor value...", Kind::Number, -1, &r.Floor},
        {txtCeiling, "Invalid Ceiling value...", Kind::Number, -1, &r.Ceiling},
        {txtAdsStock, "Invalid ADS Stock...", Kind::Number, -1, &r.ADSStock},
    };
    if (site("KWZT")) boxes.push_back({txtLC, "Invalid list cost value...", Kind::Number, -1, &r.ListCost});
    if (site("Q7TX")) boxes.push_back({txtPPMP, "Invalid PPMP Allocation...", Kind::Number, -1, &v.ppmp});
    if (site("QEF")) {
        boxes.push_back({txtExpired, "Invalid Expired quantity...", Kind::Number, -1, &v.expired});
        boxes.push_back({txtDamaged, "Invalid Damaged quantity...", Kind::Number, -1, &v.damaged});
        boxes.push_back({txtReserved, "Invalid Reserved quantity...", Kind::Number, -1, &v.reserved});
    }
    const bool vaRates = gclsSwitches.Switch103() && !gclsSwitches.Switch123();
    // The VA and HMO mark-ups and prices too keep the five decimals their boxes show.
    if (vaRates) {
        boxes.push_back({txtVAMarkUpIn, "Invalid VA Markup.", Kind::Number, 5, &v.vaIn});
        boxes.push_back({txtVAMarkUpOut, "Invalid VA Markup.", Kind::Number, 5, &v.vaOut});
        boxes.push_back({txtVAMarkUpInPrice, "Invalid VA price...", Kind::Money, 5, &vaInPrice});
        boxes.push_back({txtVAMarkUpOutPrice, "Invalid VA price...", Kind::Money, 5, &vaOutPrice});
    }
    if (gclsSwitches.Switch104()) {
        boxes.push_back({txtHMOMarkUpIn, "Invalid HMO Markup.", Kind::Number, 5, &v.hmoIn});
        boxes.push_back({txtHMOMarkUpOut, "Invalid HMO Markup.", Kind::Number, 5, &v.hmoOut});
        boxes.push_back({txtHMOMarkUpInPrice, "Invalid HMO price...", Kind::Money, 5, &hmoInPrice});
        boxes.push_back({txtHMOMarkUpOutPrice, "Invalid HMO price...", Kind::Money, 5, &hmoOutPrice});
    }
    for (const Box& b : boxes) {
        const std::optional<double> value = saved(b.box, QLatin1String(b.message), b.kind, b.places);
        if (!value) return false;
        // A box left as loaded keeps the value read, also the decimals its column's rounding drops.
        *b.target = m_loadedRow && m_loadedNumbers.contains(b.box) && !boxChanged(b.box) ? m_loadedNumbers.value(b.box) : *value;
    }
    r.SellingPriceIn = money(priceIn);
    r.SellingPriceOut = money(priceOut);
    r.AverageCost = money(averageCost);
    v.vaInPrice = money(vaInPrice);
    v.vaOutPrice = money(vaOutPrice);
    v.hmoInPrice = money(hmoInPrice);
    v.hmoOutPrice = money(hmoOutPrice);
    r.ItemStatus = optStatus[0]->isChecked() ? 0 : 1;
    r.GLCode = txtGLCode->text().trimmed();
    r.isFloor = chkFloor->isChecked();
    r.isCeiling = chkCeiling->isChecked();
    r.isADSStock = chkADSStock->isChecked();
    r.TransCode = txtItemID->text().trimmed();
    r.isConvenience = chkConvenience->isChecked();
    r.WithVAT = chkVAT->isChecked();
    r.companyListCost = site("KWZT");
    r.loaded = m_loadedRow;
    if (m_loadedRow) {
        // A value other work moves that the user left as shown is the one read, so the save leaves
        // the column as it stands now.
        const InventLoaded& was = *m_loadedRow;
        if (!boxChanged(txtSellingPriceIn)) r.SellingPriceIn = was.SellingPriceIn;
        if (!boxChanged(txtSellingPriceOut)) r.SellingPriceOut = was.SellingPriceOut;
        if (!boxChanged(txtAverageCost)) r.AverageCost = was.AverageCost;
        if (!boxChanged(txtAdsStock)) r.ADSStock = was.ADSStock;
        if (!boxChanged(txtAverageConsumption)) r.AveConsumption = was.AveConsumption;
        if (!boxChanged(txtLC)) r.ListCost = was.ListCost;
    }
    v.listCost = modTools::Val(txtListCost->text());
    v.packing = int(std::clamp(modTools::Val(txtPacking->text()), -2147483648.0, 2147483647.0));
    return true;
}

namespace {

// Asks the remaining-stock window whether the location still holds stock of the item; with stock,
// the notice and the window, and the save stops. It stops too, after a notice, when that window is
// not there to ask.
bool refusedForStock(const QString& itemId, const QString& locationId)
{
    const QString name = QStringLiteral("frmRemainingStocks");
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    if (!w) {
        ui::MsgBox(QStringLiteral("Update Product Table (Location): the window %1 is not built yet.").arg(name), ui::Buttons::OK,
                   ui::Icon::Information);
        return true;
    }
    bool withStocks = false;
    if (!QMetaObject::invokeMethod(w.get(), "withStocks", Qt::DirectConnection, Q_RETURN_ARG(bool, withStocks), Q_ARG(QString, itemId),
                                   Q_ARG(QString, locationId))) {
        // A window that takes its question as values instead.
        w->setProperty("ItemID", itemId);
        w->setProperty("LocationID", locationId);
        ui::Window* window = ui::Window::of(w.get());
        if (window && !window->isLoaded() && !window->load()) return true;
        withStocks = w->property("withStocks").toBool();
    }
    if (!withStocks) return false;
    modErrorHandling::ShowInfo(QStringLiteral("Item still has stocks."));
    if (auto* dialog = qobject_cast<QDialog*>(w.get())) {
        if (ui::Window* window = ui::Window::of(dialog); window && !window->isLoaded()) window->load();
        ui::current().execModal(dialog);
    }
    return true;
}

} // namespace

void frmBuildProductDept::cmdSave_Click()
{
    line(100);
    // A record whose load failed, or a detail without its location, has nothing to save.
    if (!m_detailValid || m_detailLocationID.isEmpty()) return;
    const QString code = txtCode->text().trimmed();
    if (code.isEmpty()) {
        txtCode->setFocus();
        return;
    }
    DetailValues v;
    if (!readSaveValues(v)) return;
    InventRow& r = v.row;

    line(102);
    db::Connection& c = Connection();
    const auto master = sp_Inv_ItemFixedPrices(c, code);
    if (!master) throw AppError(vbObjectError + 100, QStringLiteral("frmBuildProductDept"),
                                QStringLiteral("The item %1 is not in the item master.").arg(code));
    r.FixedPrice = master->money(QStringLiteral("FixedPrice"));
    r.FixedCharge = master->money(QStringLiteral("FixedCharge"));
    r.FixedEmp = master->money(QStringLiteral("FixedEmp"));

    line(104);
    if (gclsSwitches.Switch123()) {
        const Currency mrp = master->money(QStringLiteral("MRP"));
        if (mrp > Currency()) {
            if (r.SellingPriceIn > mrp) {
                modErrorHandling::ShowInfo(QStringLiteral("Selling Price In is Greater than MRP"));
                txtSellingPriceIn->setFocus();
                return;
            }
            if (r.SellingPriceOut > mrp) {
                modErrorHandling::ShowInfo(QStringLiteral("Selling Price Out is greater than MRP"));
                txtSellingPriceOut->setFocus();
                return;
            }
        }
    }
    line(106);
    if (r.isFloor && r.isCeiling && r.Floor >= r.Ceiling) {
        modErrorHandling::ShowInfo(QStringLiteral("Ceiling value must not be less than or equal to Floor."));
        return;
    }
    line(108);
    if (gclsSwitches.Switch82() && (r.SellingPriceIn < mdblOldSellingPriceIn || r.SellingPriceOut < mdblOldSellingPriceOut)) {
        modErrorHandling::ShowInfo(QStringLiteral("New selling price must be greater or equal to current selling price."));
        txtSellingPriceIn->setText(sellingPriceText(mdblOldSellingPriceIn.toDouble()));
        txtSellingPriceOut->setText(sellingPriceText(mdblOldSellingPriceOut.toDouble()));
        return;
    }
    line(110);
    if (r.ItemStatus == 1 && refusedForStock(code, r.LocationID)) return;

    line(112);
    const QString location = m_detailLocationName;
    InventSaveResult result;
    // The rates of every location's row and the PPMP allocation, which postings draw down, are
    // written by a save of a row read only when they were changed here.
    auto changed = [&](std::initializer_list<const QLineEdit*> boxes) {
        return !m_loadedRow || std::any_of(boxes.begin(), boxes.end(), [&](const QLineEdit* b) { return boxChanged(b); });
    };
    try {
        db::Transaction t(c);
        result = sp_Inv_SaveInvent(c, r);
        line(114);
        // Site KWZT keeps no VA or HMO rates; under switch 123 the VA boxes hold MRP and MWP, so the
        // VA columns are left as they are.
        if (!site("KWZT")) {
            if (gclsSwitches.Switch103() && !gclsSwitches.Switch123() &&
                changed({txtVAMarkUpIn, txtVAMarkUpOut, txtVAMarkUpInPrice, txtVAMarkUpOutPrice}))
                sp_Inv_SaveItemTierRates(c, code, true, v.vaIn, v.vaOut, v.vaInPrice, v.vaOutPrice,
                                         m_loadedRow ? std::optional(m_loadedVA) : std::nullopt);
            if (gclsSwitches.Switch104() && changed({txtHMOMarkUpIn, txtHMOMarkUpOut, txtHMOMarkUpInPrice, txtHMOMarkUpOutPrice}))
                sp_Inv_SaveItemTierRates(c, code, false, v.hmoIn, v.hmoOut, v.hmoInPrice, v.hmoOutPrice,
                                         m_loadedRow ? std::optional(m_loadedHMO) : std::nullopt);
        }
        line(116);
        if (site("TIRQ")) sp_Inv_SaveInventCabinet(c, code, r.LocationID, cboCabinet->BoundText());
        else if (site("Q7TX")) {
            if (!m_loadedRow) sp_Inv_SaveInventPPMP(c, code, r.LocationID, v.ppmp, 0);
            else if (changed({txtPPMP})) sp_Inv_SaveInventPPMP(c, code, r.LocationID, v.ppmp, m_loadedPPMP);
        }
        else if (site("QEF")) sp_Inv_SaveInventBlocked(c, code, r.LocationID, v.damaged, v.reserved, v.expired, txtRemarks->text().trimmed());
        line(118);
        sp_Inv_MarkPriceUpdate(c, code, r.LocationID);
        line(120);
        sp_inv_InsertInvChangePrice(c, code, r.LocationID, v.listCost, v.packing, r.AverageCost, r.MarkupOut, r.MarkupIn, result.oldPriceIn,
                                    result.oldPriceOut, result.newPriceIn, result.newPriceOut, gstrUserID);
        line(122);
        SaveUserLog((result.inserted ? QStringLiteral("Added Item in Update Product Table(Location) :")
                                     : QStringLiteral("Edited Item in Update Product Table(Location) : ")) +
                    location + QStringLiteral("  ItemID#  :") + code);
        line(124);
        t.commit();
    } catch (const server::RecordChanged& e) {
        // Nothing of the save was kept; the detail keeps what was typed.
        modErrorHandling::ShowInfo(e.description());
        return;
    }
    m_entries.markSaved();
    line(126);
    if (result.inserted) modErrorHandling::ShowInfo(QStringLiteral("Item successfully added to location."));
    else ui::MsgBox(QStringLiteral("Item updated successfully."), ui::Buttons::OK, ui::Icon::Information);
    line(128);
    RefreshData();
}
