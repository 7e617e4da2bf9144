#pragma once
// What the tests of the purchase-order register, its pickers and its report dialogs share: a
// small hospital (three locations, two of them the user's; two suppliers; items of one generic
// group), orders and requisitions made to measure, the user's rights, a stand-in for the
// purchase-order entry window, and the rows and log lines to check.
#include "PurchasingFixture.h"   // the purchasing tests' QString printer
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/TestDatabase.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace poregtest {

// The purchase-order entry window as the register opens it: its three values, its answer, and
// the controls the register touches after its load.
class StandInPODetails : public QDialog, public ui::Window {
    Q_OBJECT
    Q_PROPERTY(qint64 Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString OrderStatus MEMBER OrderStatus)
    Q_PROPERTY(bool RePO MEMBER RePO)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    StandInPODetails() : QDialog(nullptr), ui::Window(this)
    {
        setObjectName(QStringLiteral("frmPODetails"));
        setWindowTitle(QStringLiteral("Purchase Order Entry"));
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"cmdCancel", "cmdProrate"}) {
            auto* b = new QPushButton(QLatin1String(name), this);
            b->setObjectName(QLatin1String(name));
            layout->addWidget(b);
        }
        txtAddDiscount = new QLineEdit(this);
        txtAddDiscount->setObjectName(QStringLiteral("txtAddDiscount"));
        layout->addWidget(txtAddDiscount);
        findChild<QWidget*>(QStringLiteral("cmdCancel"))->setVisible(false);
        wireHandlers();
    }
    qint64 Recordnumber = -1;
    QString OrderStatus = QStringLiteral("?");
    bool RePO = false;
    bool IsSaved = false;
    QLineEdit* txtAddDiscount;

    // What the load saw.
    struct Seen {
        qint64 record = -1;
        QString status;
        bool rePO = false;
    };
    static inline QList<Seen> loads;
    // What the next window answers, and what it does while shown.
    static inline bool saves = false;
    static inline std::function<void(StandInPODetails&)> whileShown;

public slots:
    void Form_Load() { loads.append({Recordnumber, OrderStatus, RePO}); }
};

// An order line: item, quantity, unit cost and line status, and what came of it.
struct Line {
    Line(const QString& i, double q, double cost = 10, const QString& s = QStringLiteral("U")) : item(i), quantity(q), unitCost(cost), status(s) {}
    Line& receivedQty(double q) { received = q; return *this; }
    Line& fromRequisition(qint64 record) { rivRecord = record; return *this; }
    Line& fromRequestOrder(const QString& number) { roNumber = number; return *this; }
    Line& reorderedBy(qint64 record) { rePONumber = record; return *this; }
    QString item;
    double quantity = 1;
    double unitCost = 10;
    QString status = QStringLiteral("U");
    double received = 0;
    qint64 rivRecord = 0;
    QString roNumber;
    qint64 rePONumber = 0;
};

class PORegisterTest : public testsupport::DbTest {
public:
    static QStringList column(const ui::FlexGrid* grid, int col);

protected:
    void SetUp() override;
    void TearDown() override;

    // The hospital of these tests at a site (empty: none of the sites with rules of their own).
    void seedSmallHospital(const QString& site = QString());
    void grantPO(bool create = true, bool edit = true, bool del = true);

    // An order of the user's main warehouse unless said otherwise; its record number.
    qint64 order(const QString& number, const QString& status, bool posted = false, const QList<Line>& lines = {},
                 const QVariantMap& header = {});
    // A requisition of the main warehouse: its record number.
    qint64 requisition(const QString& number, const QString& status, const QList<QPair<QString, double>>& lines,
                       const QVariantMap& header = {}, const QVariantMap& lineColumns = {});

    int logLines(const QString& text);
    QString scalar(const QString& sql, const db::Params& params = {});

    // Shows the window and makes it the active one (its activation runs).
    static void activate(QWidget* w);
    static void type(QWidget* control, const QString& text);
    static void press(QWidget* control, Qt::Key key);

    // The stand-in entry window registered in place of the real one.
    void useStandInEntry();

    qint64 m_nextRecord = 1;
    qint64 m_nextRIV = 1;
    QDateTime m_when = QDateTime(QDate(2024, 5, 10), QTime(9, 0));

private:
    QMap<QString, ui::windows::Factory> m_replaced;
};

} // namespace poregtest
