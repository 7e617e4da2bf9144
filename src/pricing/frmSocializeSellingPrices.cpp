#include "pricing/frmSocializeSellingPrices.h"

#include "pricing/PricingInput.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPalette>

INV_REGISTER_WINDOW(frmSocializeSellingPrices)

using namespace modInventory;

namespace {

// A mark-up as the grid shows it: a plain number, empty for NULL.
QString rateText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    return QLocale().toString(v.toDouble(), 'g', 15);
}

} // namespace

frmSocializeSellingPrices::frmSocializeSellingPrices(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    txtEntry = new QLineEdit(grdRates->viewport());
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    txtEntry->installEventFilter(this);
    grdRates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wireHandlers();
}

void frmSocializeSellingPrices::Form_Load()
{
    line(100);
    // The cost the prices are figured from stands out.
    QPalette info = txtListCost->palette();
    info.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    QPalette plain = txtListCost->palette();
    plain.setColor(QPalette::Base, palette().color(QPalette::Base));
    txtListCost->setPalette(isListCost ? info : plain);
    txtAverageCost->setPalette(isListCost ? plain : info);
    db::Connection& c = Connection();
    const auto location = c.row(QStringLiteral("SELECT Location, isPharmaPrice FROM tbInvLocation WHERE LocationID = :l"),
                                {{QStringLiteral("l"), LocationID}});
    m_pharmacy = location && location->value(QStringLiteral("isPharmaPrice")).toInt() != 0;
    line(102);
    const auto item = c.row(QStringLiteral("SELECT ItemName, ItemDesc, ListCost, AverageCost FROM tbInvMaster WHERE ItemID = :i"),
                            {{QStringLiteral("i"), ItemID}});
    if (item) {
        txtListCost->setText(pricing::boundText(item->value(QStringLiteral("ListCost"))));
        txtAverageCost->setText(pricing::boundText(item->value(QStringLiteral("AverageCost"))));
    }
    line(104);
    loadRegularRates();
    txtInfo->setPlainText(QStringList{item ? item->text(QStringLiteral("ItemName")) : QString(),
                                      item ? item->text(QStringLiteral("ItemDesc")) : QString(),
                                      location ? location->text(QStringLiteral("Location")) : QString(),
                                      m_pharmacy ? QStringLiteral("Use pharmacy price") : QStringLiteral("Use CSR price")}
                              .join(QLatin1Char('\n')));
    tabSocialize->setCurrentIndex(0);
}

void frmSocializeSellingPrices::loadRegularRates()
{
    line(100);
    // By cost ranges every room class has a row once the item is stocked here; by the room
    // classes' own mark-ups only the stored rows are shown. A room class without a stored row
    // shows empty cells.
    const bool ranges = gclsSwitches.PriceTablePharmacyRange() || !m_pharmacy;
    tabSocialize->setTabText(0, ranges && !m_pharmacy ? QStringLiteral("CSR Rates") : QStringLiteral("Pharmacy Rates"));
    const QString sql = ranges
        ? QStringLiteral("SELECT D.RoomClassID, D.RoomClass, E.ListCost, E.AverageCost, E.RoomRate, E.RoomRate2, "
                         "E.SellingPriceIn, E.SellingPriceOut FROM tbInvent I CROSS JOIN BUILD_FILE.TbCoRoomClass D "
                         "LEFT JOIN tbInvSocialize E ON E.ItemID = I.ItemID AND E.LocationID = I.LocationID AND E.RoomClassID = D.RoomClassID "
                         "WHERE I.ItemID = :i AND I.LocationID = :l ORDER BY D.RoomClassID")
        : QStringLiteral("SELECT A.RoomClassID, B.RoomClass, A.ListCost, A.AverageCost, A.RoomRate, 0 AS RoomRate2, "
                         "A.SellingPriceIn, A.SellingPriceOut FROM tbInvSocialize A "
                         "LEFT JOIN BUILD_FILE.TbCoRoomClass B ON B.RoomClassID = A.RoomClassID "
                         "WHERE A.ItemID = :i AND A.LocationID = :l ORDER BY A.RoomClassID");
    const db::Rows rows = Connection().rows(sql, {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
    line(102);
    m_exact.clear();
    grdRates->setCols(9);
    grdRates->setRows(std::max(2, int(rows.size()) + 1));
    for (int c = 0; c < 9; ++c) grdRates->setTextMatrix(1, c, QString());
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows.at(r);
        grdRates->setTextMatrix(r + 1, colClassID, row.text(QStringLiteral("RoomClassID")));
        grdRates->setTextMatrix(r + 1, colRoomClass, row.text(QStringLiteral("RoomClass")));
        setNumber(r + 1, colListCost, row.value(QStringLiteral("ListCost")), pricing::boundText(row.value(QStringLiteral("ListCost"))));
        setNumber(r + 1, colAverageCost, row.value(QStringLiteral("AverageCost")), pricing::boundText(row.value(QStringLiteral("AverageCost"))));
        setNumber(r + 1, colRate, row.value(QStringLiteral("RoomRate")), rateText(row.value(QStringLiteral("RoomRate"))));
        setNumber(r + 1, colRate2, row.value(QStringLiteral("RoomRate2")), rateText(row.value(QStringLiteral("RoomRate2"))));
        setNumber(r + 1, colPriceIn, row.value(QStringLiteral("SellingPriceIn")), pricing::boundText(row.value(QStringLiteral("SellingPriceIn"))));
        setNumber(r + 1, colPriceOut, row.value(QStringLiteral("SellingPriceOut")), pricing::boundText(row.value(QStringLiteral("SellingPriceOut"))));
    }
    grdRates->setFormatString(QStringLiteral(" |<ClassID |<Room Class |>List Cost |>Average Cost |>Rate |>Rate 2 |>Price IN |>Price OUT "));
    const int widths[] = {0, 696, 2580, 1260, 1224, 768, 768, 1020, 1020};
    for (int c = 0; c < 9; ++c) grdRates->setColWidth(c, ui::FlexGrid::twips(widths[c]));
}

void frmSocializeSellingPrices::setNumber(int row, int col, const QVariant& value, const QString& shown)
{
    grdRates->setTextMatrix(row, col, shown);
    m_exact.insert(row * 16 + col, {shown, value});
}

std::optional<QVariant> frmSocializeSellingPrices::number(int row, int col, const QString& title, double max)
{
    const QString text = grdRates->TextMatrix(row, col);
    const auto kept = m_exact.constFind(row * 16 + col);
    if (kept != m_exact.cend() && kept->first == text) return kept->second.isNull() ? QVariant() : QVariant(kept->second.toDouble());
    if (text.trimmed().isEmpty()) return QVariant();
    const auto v = pricing::readNumber(text, title, 0, max);
    if (!v) return std::nullopt;
    return QVariant(*v);
}

void frmSocializeSellingPrices::grdRates_Click()
{
    const int col = grdRates->Col();
    if (col == colPriceIn || col == colPriceOut) openEntry(grdRates->Row(), col);
    else txtEntry->hide();
}

void frmSocializeSellingPrices::openEntry(int row, int col)
{
    if (row < 1 || row >= grdRates->Rows() || grdRates->TextMatrix(row, colClassID).trimmed().isEmpty()) {
        txtEntry->hide();
        return;
    }
    grdRates->setRow(row);
    grdRates->setCol(col);
    txtEntry->setGeometry(grdRates->visualRect(grdRates->model()->index(row - 1, col)));
    txtEntry->setText(grdRates->TextMatrix(row, col));
    txtEntry->setProperty("row", row);
    txtEntry->setProperty("col", col);
    txtEntry->show();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

bool frmSocializeSellingPrices::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::FocusOut) txtEntry->hide();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter writes the price as money text and moves down the column; past the last
                // row the editor closes. A text that is no number stays as typed for Save to name.
                const int row = txtEntry->property("row").toInt();
                const int col = txtEntry->property("col").toInt();
                const QString typed = txtEntry->text().trimmed();
                bool ok = false;
                const double v = QLocale::c().toDouble(QString(typed).remove(QLatin1Char(',')), &ok);
                if (ok && !typed.isEmpty()) setNumber(row, col, v, pricing::boundText(v));
                else grdRates->setTextMatrix(row, col, typed);
                if (row + 1 < grdRates->Rows()) openEntry(row + 1, col);
                else {
                    txtEntry->hide();
                    grdRates->setFocus();
                }
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                txtEntry->hide();
                grdRates->setFocus();
                return true;
            }
            const QString typed = key->text();
            if (typed.size() == 1 && typed.at(0).isPrint() && typed != QLatin1String(",")) {
                if (ValidateNumericKey(txtEntry->text(), typed.at(0).unicode(), false) == 0) return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSocializeSellingPrices::cmdCopyFromRateA_Click()
{
    for (int r = 2; r < grdRates->Rows(); ++r) {
        for (const int col : {int(colPriceIn), int(colPriceOut)}) {
            grdRates->setTextMatrix(r, col, grdRates->TextMatrix(1, col));
            if (m_exact.contains(16 + col)) m_exact.insert(r * 16 + col, m_exact.value(16 + col));
            else m_exact.remove(r * 16 + col);
        }
    }
}

void frmSocializeSellingPrices::cmdSave_Click()
{
    line(100);
    if (grdRates->Rows() < 2 || grdRates->TextMatrix(1, colClassID).trimmed().isEmpty()) return;
    struct Price {
        QString RoomClassID;
        QVariant ListCost, AverageCost, Rate, Rate2;
        Currency In, Out;
    };
    QList<Price> prices;
    bool zero = false;
    for (int r = 1; r < grdRates->Rows(); ++r) {
        Price p;
        p.RoomClassID = grdRates->TextMatrix(r, colClassID).trimmed();
        if (grdRates->TextMatrix(r, colPriceIn).trimmed().isEmpty() || grdRates->TextMatrix(r, colPriceOut).trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Room class %1 has no price.").arg(grdRates->TextMatrix(r, colRoomClass)), ui::Buttons::OK,
                       ui::Icon::Exclamation);
            return;
        }
        const auto in = number(r, colPriceIn, QStringLiteral("Price IN"), pricing::kMaxAmount);
        if (!in) return;
        const auto out = number(r, colPriceOut, QStringLiteral("Price OUT"), pricing::kMaxAmount);
        if (!out) return;
        const auto list = number(r, colListCost, QStringLiteral("List Cost"), pricing::kMaxAmount);
        if (!list) return;
        const auto average = number(r, colAverageCost, QStringLiteral("Average Cost"), pricing::kMaxAmount);
        if (!average) return;
        const auto rate = number(r, colRate, QStringLiteral("Rate"), pricing::kMaxMarkup);
        if (!rate) return;
        const auto rate2 = number(r, colRate2, QStringLiteral("Rate 2"), pricing::kMaxMarkup);
        if (!rate2) return;
        p.ListCost = *list;
        p.AverageCost = average->isNull() ? QVariant() : QVariant::fromValue(Currency::fromDouble(average->toDouble()));
        p.Rate = *rate;
        p.Rate2 = *rate2;
        p.In = Currency::fromDouble(in->toDouble());
        p.Out = Currency::fromDouble(out->toDouble());
        zero = zero || p.In == Currency() || p.Out == Currency();
        prices.append(p);
    }
    line(102);
    if (zero && ui::MsgBox(QStringLiteral("Some prices are zero. Save them?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(104);
    {
        ui::WaitCursor busy;
        db::Connection& c = Connection();
        db::Transaction t(c);
        c.exec(QStringLiteral("DELETE FROM tbInvSocialize WHERE ItemID = :i AND LocationID = :l"),
               {{QStringLiteral("i"), ItemID}, {QStringLiteral("l"), LocationID}});
        const QString columns = QStringLiteral("LocationID, ItemID, RoomClassID, ListCost, AverageCost, RoomRate, RoomRate2, SellingPriceIn, SellingPriceOut");
        const QString values = QStringLiteral(":l, :i, :c, :lc, :ac, :r, :r2, :pi, :po");
        for (const Price& p : prices) {
            const db::Params params{{QStringLiteral("l"), LocationID}, {QStringLiteral("i"), ItemID}, {QStringLiteral("c"), p.RoomClassID},
                                    {QStringLiteral("lc"), p.ListCost}, {QStringLiteral("ac"), p.AverageCost}, {QStringLiteral("r"), p.Rate},
                                    {QStringLiteral("r2"), p.Rate2}, {QStringLiteral("pi"), QVariant::fromValue(p.In)},
                                    {QStringLiteral("po"), QVariant::fromValue(p.Out)}};
            c.exec(QStringLiteral("INSERT INTO tbInvSocialize (%1) VALUES (%2)").arg(columns, values), params);
            db::Params logged = params;
            logged.insert(QStringLiteral("u"), gstrUserID);
            c.exec(QStringLiteral("INSERT INTO tbinvSocializePriceChangeLog (%1, UserID, TransDate) VALUES (%2, :u, %3)")
                       .arg(columns, values, c.dialect().now()),
                   logged);
        }
        t.commit();
    }
    line(106);
    modErrorHandling::ShowInfo(QStringLiteral("DONE."));
}

void frmSocializeSellingPrices::cmdCancel_Click()
{
    unload();
}
