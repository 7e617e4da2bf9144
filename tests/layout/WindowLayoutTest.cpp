// The windows at their default size and filled to the work area, on the demo hospital: every
// caption, button text and shown value fits its control, and every grid heading its column. With
// INVENTORY_SCREENSHOTS=<folder> each window is also saved there as a picture at both sizes, for a
// person to look at.
#include "Currency.h"
#include "admin/frmAuditTrailData.h"
#include "layout/LayoutFixture.h"
#include "report/Report.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"
#include "startup/Lookups.h"
#include "startup/clsSwitches.h"
#include "startup/modInventory.h"
#include "platform/ReportFiles.h"
#include "support/DemoHospital.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"
#include "ui/FlexGrid.h"
#include "ui/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QLocale>
#include <QStandardPaths>
#include <QStyleOption>
#include <QTabWidget>
#include <QDateEdit>
#include <QTest>
#include <functional>

using namespace modInventory;

namespace {

// The size a window gets when the user maximises it in the work area of a 1600 x 1000 screen.
const QSize kMaximised(1600, 860);

// Works in three passes: each doubled ampersand is parked as \x01, the single ones left are
// dropped, and the parked ones come back as one ampersand. "Save && &Close" goes through "Save
// \x01 Close" to "Save & Close". Dropping the single ones first would lose the doubled ones too.
// The text comes in by value, so the caller's string keeps its ampersands.
QString shown(QString text)
{
    // A mnemonic's ampersand is not drawn; "&&" draws one.
    return text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&')).replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// A caption with line breaks needs the room of its longest line, so the lines are measured one by
// one. Empty text splits into one empty line and gives 0.
int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// The width of a caption as drawn with its mnemonic underlined: the underlined letter is a run of
// its own, so it is not kerned with its neighbours ("&To" is wider than "To").
int drawnWidth(const QFontMetrics& fm, const QString& caption)
{
    const QString text = shown(caption);
    // Doubled ampersands shrink to one character here as they do in shown(), so the index found
    // also fits `text`, where the underlined letter has moved into the ampersand's place. For "A
    // && &B" the mnemonic is at 4 in "A \x01 &B", and character 4 of "A & B" is the B.
    const int at = QString(caption).replace(QLatin1String("&&"), QLatin1String("\x01")).indexOf(QLatin1Char('&'));
    // Without a mnemonic there is no letter to measure as a run of its own, and the longest line
    // decides.
    if (at < 0 || at + 1 >= caption.size()) return widest(fm, text);
    // The three runs are the text before the underlined letter, the letter, and the rest. The
    // wider of this sum and the plain measure is taken, so the caption is not judged too narrow
    // whichever way kerning moves it.
    return std::max(widest(fm, text), fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(text.at(at)) +
                                          fm.horizontalAdvance(text.mid(at + 1)));
}

// Decides which controls cutTexts() judges. Controls on a tab page that is not current are hidden
// and so are passed over, which is why the tests select a tab before they call look().
bool reallyVisible(const QWidget* w, const QWidget* window)
{
    // The visible region is also empty for a control that has a size but is wholly covered or
    // clipped by its parents, so such a control is not reported for text nobody can see.
    return w->isVisibleTo(window) && w->width() > 0 && w->height() > 0 && !w->visibleRegion().isEmpty();
}

// Texts that do not fit where they are drawn, each as "<control>: <text> (<needed> > <room>)".
QStringList cutTexts(QWidget* window)
{
    QStringList out;
    // Text exactly as wide as its room fits; one pixel more is reported. The object name leads the
    // entry, so the control can be found from a failure message.
    auto report = [&](const QWidget* w, const QString& text, int needed, int room) {
        if (needed > room)
            out << QStringLiteral("%1: \"%2\" (%3 > %4)").arg(w->objectName(), text).arg(needed).arg(room);
    };
    // The search goes down through all levels, inner parts of composite controls included. A date
    // editor has no branch below, but the line edit inside it is a child of its own and is
    // measured as one.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!reallyVisible(w, window)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // These labels have no fixed line width to compare: wrapped text flows to the next
            // line, rich text is laid out by its markup and not by its characters, and a picture
            // has no text.
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()) || !l->pixmap().isNull()) continue;
            // A label without a buddy draws a single ampersand as it stands, so its text is
            // measured unchanged. With a buddy, or with a doubled ampersand, it is measured as a
            // caption.
            const bool mnemonic = l->buddy() || l->text().contains(QLatin1String("&&"));
            const QString t = mnemonic ? shown(l->text()) : l->text();
            // The margin is taken off both sides, the indent once. QLabel's default indent is -1,
            // meaning automatic, and the max() keeps that from adding a pixel: a contents width of
            // 100 with margin 2 and indent -1 leaves 96.
            report(l, t, mnemonic ? drawnWidth(l->fontMetrics(), l->text()) : widest(l->fontMetrics(), t), l->contentsRect().width() - 2 * l->margin() - std::max(0, l->indent()));
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            if (b->text().isEmpty()) continue;
            // The room is asked of the style in use, through an option filled from the button,
            // because the border and padding a button loses to its frame differ from style to
            // style.
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.features = b->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
            const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
            // An icon shares the contents with the text, so its width and a 4-pixel gap are added
            // to what the caption needs: a 16-pixel icon costs 20.
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            report(b, shown(b->text()), drawnWidth(b->fontMetrics(), b->text()) + icon, room);
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // Check boxes and radio buttons both derive from QAbstractButton, so one cast serves
            // for text and font. What differs is the style element: each contents rectangle leaves
            // out that kind's own indicator.
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->text().isEmpty()) continue;
            QStyleOptionButton opt;
            opt.initFrom(b);
            const bool check = qobject_cast<QCheckBox*>(w);
            const QRect contents = b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
            report(b, shown(b->text()), drawnWidth(b->fontMetrics(), b->text()), contents.width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // With another echo mode the box does not show the typed characters, so their width
            // says nothing about what is drawn.
            if (e->displayText().isEmpty() || e->echoMode() != QLineEdit::Normal) continue;
            QStyleOptionFrame opt;
            opt.initFrom(e);
            // A box without a frame gives a line width of 0, so the style takes nothing off for a
            // border that is not drawn.
            opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
            const QMargins m = e->textMargins();
            // Beyond the box's own text margins 4 pixels are held back, so text that just fills
            // the contents counts as cut. A contents width of 120 without margins leaves room for
            // 116.
            const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
            report(e, e->displayText(), e->fontMetrics().horizontalAdvance(e->displayText()), room);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->currentText().isEmpty()) continue;
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            // The style may place the text area of an editable box differently from that of a
            // fixed list, so the option must say which one this is before the rectangle is asked
            // for.
            opt.editable = c->isEditable();
            const int room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 4;
            report(c, c->currentText(), c->fontMetrics().horizontalAdvance(c->currentText()), room);
        } else if (auto* g = qobject_cast<ui::FlexGrid*>(w)) {
            // For a grid the headings are judged here, not the cells;
            // TransferAndReceivingRegisters measures the cells of its lists itself.
            QHeaderView* h = g->horizontalHeader();
            if (!h->isVisible()) continue;
            // The style's header margin and one pixel more are allowed on both sides of a heading:
            // a margin of 4 gives a padding of 10.
            const int pad = 2 * (g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 1);
            for (int c = 0; c < g->model()->columnCount(); ++c) {
                // A column of 2 pixels or less is taken as hidden, just like one the header hides,
                // so its title is not reported as cut.
                if (h->isSectionHidden(c) || h->sectionSize(c) <= 2) continue;
                const QString title = g->model()->headerData(c, Qt::Horizontal).toString();
                if (title.isEmpty()) continue;
                QFont f = h->font();
                // The model may give a heading a font of its own, bold for instance. That font is
                // then used for measuring, as the header's font would give the wrong width.
                const QVariant roleFont = g->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
                if (roleFont.isValid()) f = roleFont.value<QFont>();
                const int needed = QFontMetrics(f).horizontalAdvance(title) + pad;
                if (needed > h->sectionSize(c))
                    out << QStringLiteral("%1 heading %2: \"%3\" (%4 > %5)").arg(g->objectName()).arg(c).arg(title).arg(needed).arg(h->sectionSize(c));
            }
        }
    }
    return out;
}

// Fixture of the layout tests. A test opens a window with open(), brings it into the state to be
// judged and hands it to look(), which measures it through cutTexts(). made() notes the size a
// window starts with, which expectOpensUnsqueezed() later compares with what the layout needs.
class WindowLayoutTest : public layouttest::DemoWindowsTest {
protected:
    void TearDown() override
    {
        // Windows still shown are closed while the database and the rest of the fixture stand,
        // since closing may run code of the window.
        for (QWidget* w : ui.modelessShown()) w->close();
        // A window deleted with deleteLater() goes only when its DeferredDelete event is
        // delivered, and no event loop runs here to do that. Sending the events now destroys such
        // windows before the fixture's own teardown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    // Checks the window as it stands, at its default size and filled to the work area, saving
    // pictures named <name>-<step>-default.png and -max.png when asked.
    void look(QWidget* w, const QString& step)
    {
        // Puts the step into the message of a failure below, so several looks at one window can be
        // told apart.
        SCOPED_TRACE(step.toStdString());
        const QSize normal = w->size();
        for (const auto& [size, suffix] : {std::pair{normal, "default"}, std::pair{kMaximised, "max"}}) {
            // The window's own limits win over the size asked for. A window whose maximum is 800 x
            // 600 is checked at 800 x 600 in the second round too, and a size below the minimum is
            // raised to it.
            w->resize(size.boundedTo(w->maximumSize()).expandedTo(w->minimumSize()));
            // The layout must have placed the controls before they are measured; otherwise
            // cutTexts() could read the geometry of the size before.
            QApplication::processEvents();
            const QStringList cut = cutTexts(w);
            // An expectation, not an assertion, so a cut text at the default size does not stop
            // the check at the large size or the saving of the pictures.
            EXPECT_TRUE(cut.isEmpty()) << w->objectName().toStdString() << " " << suffix << ":\n  "
                                       << cut.join(QStringLiteral("\n  ")).toStdString();
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(QStringLiteral("%1-%2-%3.png").arg(w->objectName(), step, QLatin1String(suffix))));
        }
        // Goes back to the size found on entry, because the next look() at this window takes the
        // size it finds as the default one.
        w->resize(normal);
        QApplication::processEvents();
    }

    // The size each window was drawn at, as made.
    void made(QWidget* w) override { designed.insert(w, w->size()); }

    // The list page, then the record of the row whose cells contain `text` on the edit page.
    void listThenEdit(QWidget* w, const QString& text, const char* grid = "grdListing")
    {
        // The assertions in this helper end the helper, not the test that called it; gtest marks
        // the test as failed and the caller goes on.
        look(w, QStringLiteral("list"));
        auto* g = w->findChild<ui::FlexGrid*>(QLatin1String(grid));
        ASSERT_NE(g, nullptr);
        // Stays -1 until a cell matches. The search starts at row 1, below the heading, and the
        // row found ends both loops: the break leaves the columns, the `row < 0` condition the
        // rows.
        int row = -1;
        for (int r = 1; r < g->Rows() && row < 0; ++r)
            for (int c = 0; c < g->Cols(); ++c)
                if (g->TextMatrix(r, c).contains(text)) { row = r; break; }
        ASSERT_GT(row, 0) << text.toStdString();
        // The row is chosen before the button is pressed, since the button opens the record of the
        // current row.
        g->setRow(row);
        w->findChild<QPushButton*>(QStringLiteral("cmdOptions_1"))->click();
        // Lets the switch to the edit page take effect, so the edit controls are visible and
        // placed when they are measured.
        QApplication::processEvents();
        look(w, QStringLiteral("edit"));
    }

    // In the main window's work area a window opens at the size it was drawn at, which its layout
    // does not enlarge: smaller than what the layout needs, its controls would be squeezed and cut.
    void expectOpensUnsqueezed(QWidget* w)
    {
        // With a layout set, the minimum size hint is the least the layout can do with. A window
        // that made() has not recorded gives a drawn size of -1 x -1, which no layout fits, so the
        // check fails instead of passing unnoticed.
        const QSize need = w->minimumSizeHint(), drawn = designed.value(w);
        // Both directions must fit: a window drawn at 600 x 400 that needs 580 x 420 fails on its
        // height alone.
        EXPECT_TRUE(need.width() <= drawn.width() && need.height() <= drawn.height())
            << w->objectName().toStdString() << " is drawn at " << drawn.width() << " x " << drawn.height() << " but needs "
            << need.width() << " x " << need.height();
    }

    // The size of a window when it was made, kept because later resizing would hide it. It is
    // written by made() and read by expectOpensUnsqueezed(). gtest builds a new fixture for each
    // test, so no entry outlives the test that made it.
    QHash<QWidget*, QSize> designed;
};

// Takes each master-file window through its list and one record's edit page, then checks its drawn
// size against what the layout needs.
TEST_F(WindowLayoutTest, MasterFileWindows)
{
    // `row` is a piece of text that a cell of the demo's list must contain, and `grid` the object
    // name of that list, which is not the same in all the windows.
    struct Case { const char* window; const char* row; const char* grid; };
    const Case cases[] = {
        {"frmBuildProduct", "250MG CAPSULE", "grdListing"},
        {"frmBuildProductDept", "AMOXICILLIN", "grdListing"},
        {"frmBuildLocation", "PHARMACY", "grdLocation"},
        {"frmBuildSupplier", "MERIDIAN", "grdListing"},
        {"frmBuildUnitOfMeasure", "CAPSULE", "grdListing"},
        {"frmBuildClassification", "DRUGS", "grdListing"},
        {"frmBuildTerms", "30", "grdListing"},
        {"frmBuildCategory", "", "grdListing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = open(QLatin1String(c.window));
        ASSERT_NE(w, nullptr);
        // The texts of the table must stay in step with the demo data: if no row contains one,
        // listThenEdit() fails and prints the text it looked for.
        listThenEdit(w, QLatin1String(c.row), c.grid);
        expectOpensUnsqueezed(w);
        if (QLatin1String(c.window) == QLatin1String("frmBuildProductDept")) {
            // The demo prices by room class: the item's room-class prices are a click away.
            auto* edit = w->findChild<QPushButton*>(QStringLiteral("cmdShowPrices"));
            ASSERT_NE(edit, nullptr);
            EXPECT_TRUE(edit->isVisible());
            QString opened;
            // The handler stands in for the user at the price window. It notes the item the window
            // was opened for and rejects, so nothing is saved; click() below returns after that.
            ui.onModal(QStringLiteral("frmSocializeSellingPrices"), [&](QDialog* d) {
                opened = d->property("ItemID").toString();
                return int(QDialog::Rejected);
            });
            edit->click();
            // The price window must have been opened for the item on the edit page. The code is
            // trimmed because the box may show it with padding.
            EXPECT_EQ(opened, w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->text().trimmed());
            // Without this, two empty codes would pass the comparison above.
            EXPECT_FALSE(opened.isEmpty());
        }
    }
}

// The selling-price windows: both batch families, an item's room-class prices on each side with
// the HMO tab, the room rates, both sides' cost ranges with their rates and builder, the card
// discounts and the price-list windows.
TEST_F(WindowLayoutTest, SellingPriceWindows)
{
    seedSwitch(QStringLiteral("213"), 1);
    // An item is needed that has room-class prices at a location priced as a pharmacy. MIN makes
    // the choice the same on every run.
    const QString item = db().value(QStringLiteral("SELECT MIN(S.ItemID) FROM tbInvSocialize S JOIN tbInvLocation L ON L.LocationID = S.LocationID "
                                                   "WHERE L.isPharmaPrice = 1"))
                             .toString();
    ASSERT_FALSE(item.isEmpty());
    const QString pharmacy = db().value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvSocialize WHERE ItemID = :i"), {{QStringLiteral("i"), item}}).toString();
    // The same item at a location that is not priced as a pharmacy, so both sides can be compared
    // on one item. A location without the flag counts as 0 through COALESCE.
    const QString csr = db().value(QStringLiteral("SELECT MIN(A.LocationID) FROM tbInvent A JOIN tbInvLocation L ON L.LocationID = A.LocationID "
                                                  "WHERE A.ItemID = :i AND COALESCE(L.isPharmaPrice, 0) = 0"),
                                   {{QStringLiteral("i"), item}})
                            .toString();
    ASSERT_FALSE(csr.isEmpty());
    // `values` are the properties the window is opened with, as a menu would give them. `step`
    // goes into the picture names, so a window listed twice needs two different steps, or the
    // second pair of pictures would replace the first.
    struct Case { const char* window; QVariantMap values; const char* step; };
    const Case cases[] = {
        {"frmUpdateSellingPrice", {{"UpdateInOut", "IN"}}, "in"},
        {"frmUpdateSellingPrice", {{"UpdateInOut", "OUT"}}, "out"},
        {"frmUpdateSellingPriceOld", {{"UpdateInOut", "IN"}}, "in"},
        {"frmUpdateHMOSellingPrice", {{"TransType", 2}, {"InOrOut", "I"}}, "hmo-in"},
        {"frmUpdateHMOSellingPrice", {{"TransType", 2}, {"InOrOut", "O"}}, "hmo-out"},
        {"frmSocializeRoomRates", {}, "open"},
        {"frmPriceList", {}, "open"},
        {"frmPriceIncreaseProoflistFromMaster", {{"ReportType", 1}}, "open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.step);
        QWidget* w = open(QLatin1String(c.window), c.values);
        ASSERT_NE(w, nullptr);
        look(w, QLatin1String(c.step));
    }
    // The two locations show the same item, first with pharmacy pricing and then without.
    for (const auto& [location, step] : {std::pair{pharmacy, "pharmacy"}, std::pair{csr, "csr"}}) {
        SCOPED_TRACE(step);
        QWidget* w = open(QStringLiteral("frmSocializeSellingPrices"), {{"LocationID", location}, {"ItemID", item}});
        ASSERT_NE(w, nullptr);
        look(w, QLatin1String(step));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabSocialize"));
        ASSERT_NE(tabs, nullptr);
        // The second tab is looked at only where the window offers it. It has to be made current
        // first, because controls on a page in the background are not visible and would be
        // skipped.
        if (tabs->isTabEnabled(1) && tabs->isTabVisible(1)) {
            tabs->setCurrentIndex(1);
            look(w, QStringLiteral("%1-hmo").arg(QLatin1String(step)));
        }
    }
    // The item type decides the side: 1 is looked at as the CSR side, 0 as the pharmacy side. Both
    // rounds use the same windows.
    for (int type : {1, 0}) {
        SCOPED_TRACE(type);
        const QString side = type == 1 ? QStringLiteral("csr") : QStringLiteral("pharmacy");
        QWidget* ranges = open(QStringLiteral("frmSocializePriceRange"), {{"ItemType", type}});
        ASSERT_NE(ranges, nullptr);
        look(ranges, side);
        auto* list = ranges->findChild<ui::FlexGrid*>(QStringLiteral("grdListing"));
        ASSERT_NE(list, nullptr);
        // Row 2 is chosen next, so the list needs its heading row and at least two ranges.
        ASSERT_GT(list->Rows(), 2);
        // The range is selected before the tab is changed, so the second page has a range whose
        // rates it can show.
        list->setRow(2);
        ranges->findChild<QTabWidget*>(QStringLiteral("tabPrice"))->setCurrentIndex(1);
        QApplication::processEvents();
        look(ranges, side + QStringLiteral("-rates"));
        QWidget* builder = open(QStringLiteral("frmBuildPriceRange"), {{"ItemType", type}});
        ASSERT_NE(builder, nullptr);
        // The object name begins the picture names. Both rounds open this window with the same
        // steps, list and edit, so without the side in the name the second round would overwrite
        // the pictures of the first.
        builder->setObjectName(QStringLiteral("frmBuildPriceRange-") + side);
        listThenEdit(builder, QStringLiteral("100.00"));
    }
    QWidget* cards = open(QStringLiteral("frmCardDiscountedItems"));
    ASSERT_NE(cards, nullptr);
    listThenEdit(cards, QStringLiteral("Active"));
}

// Opens the requisition and order lists, an entry window for one open document of each kind, and
// the multiple-printing window.
TEST_F(WindowLayoutTest, PurchasingWindows)
{
    // An order status that is missing counts as 'U', open. MIN over no rows is NULL, which toInt()
    // turns into 0, so the assertions below also catch a demo without an open document.
    const int riv = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRIVHeader WHERE COALESCE(orderStatus, 'U') IN ('U', '')")).toInt();
    const int po = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U'")).toInt();
    ASSERT_GT(riv, 0);
    ASSERT_GT(po, 0);
    struct Case { const char* window; QVariantMap values; };
    const Case cases[] = {
        {"frmRIVHeader", {}},
        {"frmRIVDetails", {{"Options", 2}, {"Recordnumber", riv}, {"LockLocation", true}, {"blnEditable", true}}},
        {"frmPOHeader", {}},
        {"frmPODetails", {{"Recordnumber", po}, {"OrderStatus", "U"}, {"RePO", false}}},
        {"frmMultiplePrinting", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = open(QLatin1String(c.window), c.values);
        ASSERT_NE(w, nullptr);
        // The object name alone does not say what the button does in a given window, so it is
        // pressed only if its caption reads REFRESH once shown() has taken out the mnemonic.
        if (auto* refresh = w->findChild<QPushButton*>(QStringLiteral("cmdOptions_5")); refresh && shown(refresh->text()) == QLatin1String("REFRESH"))
            refresh->click();
        look(w, QStringLiteral("open"));
    }
}

// The transfer and receiving registers listing the demo's open documents, and a demo transfer
// open in its entry window.
TEST_F(WindowLayoutTest, TransferAndReceivingRegisters)
{
    // The pair type is spelled out for the first entry because an initializer list needs one type
    // for its elements, and the braces of a property map do not give one.
    for (const auto& [window, values] : {std::pair<const char*, QVariantMap>{"frmWithdrawHeader", {}},
                                         {"frmRRHeader", {{"SummaryCode", "PU"}}}}) {
        SCOPED_TRACE(window);
        QWidget* w = open(QLatin1String(window), values);
        ASSERT_NE(w, nullptr);
        auto* list = w->findChild<ui::FlexGrid*>();
        ASSERT_NE(list, nullptr);
        // At least one document below the heading; an empty list would pass the cell check without
        // measuring anything.
        EXPECT_GT(list->Rows(), 1);
        look(w, QStringLiteral("open"));
        // The documents' names, dates and totals are read whole in the list.
        const int pad = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        // cutTexts() judges the headings of a grid, so the cells are measured here, one column at
        // a time. Hidden columns and those of 2 pixels or less are left out, as for the headings.
        for (int c = 0; c < list->Cols(); ++c) {
            const int room = list->horizontalHeader()->sectionSize(c);
            if (list->horizontalHeader()->isSectionHidden(c) || room <= 2) continue;
            for (int r = 1; r < list->Rows(); ++r) {
                const QString text = list->TextMatrix(r, c);
                EXPECT_LE(list->fontMetrics().horizontalAdvance(text) + pad, room) << "column " << c << ": " << text.toStdString();
            }
        }
    }
    // The lowest transfer without a status, which is one not yet posted. No such transfer gives 0
    // and ends the test at the assertion.
    const double record = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvWithdrawHeader WHERE Status IS NULL")).toDouble();
    ASSERT_GT(record, 0);
    QWidget* entry = open(QStringLiteral("frmTransferInOut"), {{"Recordnumber", record}});
    ASSERT_NE(entry, nullptr);
    look(entry, QStringLiteral("open"));
}

// The stock card with an item's movements listed, its summary, the count, a random count list and
// the balance windows, on the demo hospital.
TEST_F(WindowLayoutTest, StockCardWindows)
{
    // The item with the most movements at the default location fills the card best. Where two have
    // the same number, the lower ItemID wins, so the run can be repeated.
    const QString item = db().value(QStringLiteral("SELECT ItemID FROM tbInvStockCard WHERE LocationID = :l GROUP BY ItemID "
                                                   "ORDER BY COUNT(*) DESC, ItemID LIMIT 1"),
                                    {{QStringLiteral("l"), gstrDefaultLocation}})
                             .toString();
    ASSERT_FALSE(item.isEmpty());
    QWidget* card = open(QStringLiteral("frmStockCard"));
    ASSERT_NE(card, nullptr);
    card->findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->setText(item);
    card->findChild<QDateEdit*>(QStringLiteral("txtStartDate"))->setDate(QDate(2024, 1, 1));
    // The item and the start date must be in place before OK is pressed, since OK lists the
    // movements for what the boxes hold then.
    card->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    look(card, QStringLiteral("listed"));
    // Filled to the work area of a 1600-pixel screen, the card's columns fit without a horizontal
    // scroll and the window asks for no more than that width.
    card->resize(kMaximised);
    // The range of the scroll bar follows from the new geometry, so the resize has to be worked
    // through before it is read.
    QApplication::processEvents();
    auto* grid = card->findChild<ui::FlexGrid*>(QStringLiteral("grdStock"));
    ASSERT_NE(grid, nullptr);
    // A maximum of 0 means there is nothing to scroll to: the columns together are no wider than
    // the grid.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // 20 pixels are kept free of the 1600, so the window may ask for 1580 at most.
    EXPECT_LE(card->minimumSizeHint().width(), kMaximised.width() - 20);
    // The summary is given its dates twice, as dates and as the text of the same range.
    QWidget* summary = open(QStringLiteral("frmStockCardSummary"), {{"LocationID", gstrDefaultLocation}, {"ItemID", item},
                                                                    {"StartDate", QDate(2024, 1, 1)}, {"EndDate", QDate(2024, 6, 14)},
                                                                    {"DateRange", "01/01/2024 to 06/14/2024"}});
    ASSERT_NE(summary, nullptr);
    look(summary, QStringLiteral("open"));
    for (const auto& [window, values] : {std::pair<const char*, QVariantMap>{"frmAdjustCount", {}},
                                         {"frmRandomPhysicalCountList", {{"ListType", 0}}},
                                         {"frmAdjustBalanceLocation", {}},
                                         {"frmRecompute", {}}}) {
        SCOPED_TRACE(window);
        QWidget* w = open(QLatin1String(window), values);
        ASSERT_NE(w, nullptr);
        look(w, QStringLiteral("open"));
    }
}

// The printed order and requisition of the demo hospital, its longest item description on a line:
// the description is printed whole, and the viewer carries a caption. With INVENTORY_SCREENSHOTS the
// pages are also written as PDF files there.
TEST_F(WindowLayoutTest, AdministrationWindows)
{
    // The settings are looked at tab by tab, the options and the audit trail once each; then the
    // options window serves as the source for the snapshot at the end.
    QWidget* settings = open(QStringLiteral("frmUserSettings"));
    ASSERT_NE(settings, nullptr);
    auto* tabs = settings->findChild<QTabWidget*>(QStringLiteral("sstab"));
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
        // A page has to be current for its controls to be judged, so one look at the window would
        // cover a single tab.
        tabs->setCurrentIndex(i);
        look(settings, QStringLiteral("tab%1").arg(i));
    }
    QWidget* options = open(QStringLiteral("frmOptions"));
    ASSERT_NE(options, nullptr);
    look(options, QStringLiteral("open"));
    QWidget* trail = open(QStringLiteral("frmAuditTrail"));
    ASSERT_NE(trail, nullptr);
    // A name is taken from users who have an entry in the log, so the search has something to
    // find.
    const QString lastName = db().value(QStringLiteral("SELECT P.LastName FROM PASSWORD.tbPasswordMain P WHERE P.EmployeeId IN "
                                                       "(SELECT UserID FROM tbInvUserLog) ORDER BY P.LastName LIMIT 1")).toString();
    auto* search = trail->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    ASSERT_NE(search, nullptr);
    search->setText(lastName);
    // The search is started as a user would start it, with Return in the box.
    QTest::keyClick(search, Qt::Key_Return);
    auto* from = trail->findChild<QDateEdit*>(QStringLiteral("dpStartDate"));
    ASSERT_NE(from, nullptr);
    // The start date goes back to 2020 so that the list is not limited to the latest entries.
    from->setDate(QDate(2020, 1, 1));
    look(trail, QStringLiteral("logs"));

    // The snapshot of the system settings before and after an edit of two boxes.
    auto* snapshot = qobject_cast<frmAuditTrailData*>(ui::windows::create(QStringLiteral("frmAuditTrailData")));
    ASSERT_NE(snapshot, nullptr);
    // The window is created directly and not through open(), so it is handed to the fixture's list
    // of owned windows here.
    owned.emplace_back(snapshot);
    // The order matters: the values before the edit are taken and loaded first, then two boxes are
    // changed, and the second call takes the values after it.
    snapshot->loadControlValues(options);
    ASSERT_TRUE(snapshot->load());
    // The new values must differ from those the window opened with. If the demo already had 4
    // here, or the check box below already clear, fewer than two changes would be found.
    options->findChild<QLineEdit*>(QStringLiteral("txtDelivery"))->setText(QStringLiteral("4"));
    options->findChild<QCheckBox*>(QStringLiteral("chkCanConvert"))->setChecked(false);
    snapshot->loadControlValues(options);
    snapshot->loadDetails(snapshot->grdEdited);
    // Two boxes were edited, so two differences are expected; other controls of the options window
    // must not show up as changed.
    EXPECT_EQ(snapshot->checkData().size(), 2);
    QApplication::processEvents();
    look(snapshot, QStringLiteral("edited"));
}

TEST_F(WindowLayoutTest, DocumentViewers)
{
    {
        // The object is held until the end of the block, so seeding is over before the switches
        // are read again and the documents are printed.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // the viewer, no PDF question
    }
    // The switches are held in memory, so the change in the table takes effect only after this
    // reload.
    gclsSwitches.Load(db());
    // The left join keeps the order in the result when its supplier is missing; the lowest open
    // order is wanted in either case.
    const auto po = db().row(QStringLiteral("SELECT H.RecordNumber, H.PONumber, S.SupplierName FROM tbInvPOHeader H "
                                            "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                                            "WHERE H.RecordNumber = (SELECT MIN(RecordNumber) FROM tbInvPOHeader WHERE OrderStatus = 'U')"));
    ASSERT_TRUE(po);
    const int riv = db().value(QStringLiteral("SELECT MIN(RecordNumber) FROM tbInvRIVHeader")).toInt();
    // The item with the longest name and description on the first line of each document.
    const auto longest = db().row(QStringLiteral("SELECT ItemID, ItemName || ' ' || ItemDesc AS Description FROM tbInvMaster "
                                                 "ORDER BY LENGTH(ItemName || ' ' || ItemDesc) DESC, ItemID LIMIT 1"));
    ASSERT_TRUE(longest);
    const QString description = longest->text(QStringLiteral("Description"));
    // The test needs a description that is long enough to strain the column, so a demo with
    // nothing of at least 36 characters fails here.
    ASSERT_GE(description.size(), 36);
    {
        const auto seed = seeding();
        const db::Params p{{QStringLiteral("i"), longest->text(QStringLiteral("ItemID"))}, {QStringLiteral("po"), po->integer(QStringLiteral("RecordNumber"))},
                           {QStringLiteral("riv"), riv}};
        // The first line is the one with the lowest sequence number. Its item is replaced by the
        // one with the longest description, so each document has that description to print.
        db().exec(QStringLiteral("UPDATE tbInvPODetails SET ItemID = :i WHERE RecordNumber = :po AND SequenceNumber = "
                                 "(SELECT MIN(SequenceNumber) FROM tbInvPODetails WHERE RecordNumber = :po)"), p);
        db().exec(QStringLiteral("UPDATE tbInvRIVDetails SET ItemID = :i WHERE RecordNumber = :riv AND SequenceNumber = "
                                 "(SELECT MIN(SequenceNumber) FROM tbInvRIVDetails WHERE RecordNumber = :riv)"), p);
    }
    // The text can be read back from a PDF only with this tool. Without it the pages are still
    // exported and looked at, and the checks on their text are skipped.
    const bool pdftotext = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    struct Case { const char* name; std::function<void()> print; };
    const Case cases[] = {
        {"po", [&] { PrintPO(po->integer(QStringLiteral("RecordNumber")), false, po->text(QStringLiteral("SupplierName")),
                             po->text(QStringLiteral("PONumber")), false); }},
        {"riv", [&] { PrintRIV(false, riv); }},
    };
    // The pages as PDF beside the pictures; a modal viewer is looked at while it is shown.
    QString current;
    auto keepPdf = [&] {
        ASSERT_TRUE(gobjReport);
        // Without a picture folder the PDF goes to the test's temporary folder, because the text
        // check needs a file in any case.
        const QString pdf = QDir(shots.isEmpty() ? tempDir.path() : shots).filePath(current + QStringLiteral(".pdf"));
        gobjReport->exportPdf(pdf);
        // The description column holds the longest description whole, and nothing on the page is cut.
        if (pdftotext) {
            const QString text = reporttest::pdfText(pdf);
            EXPECT_TRUE(text.contains(description)) << description.toStdString();
            // U+2026 is the ellipsis character, which stands at the end of a text shortened to
            // fit. None may appear on the page.
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        }
    };
    bool modalShown = false;
    // Covers a viewer that opens as a modal window. It exists only while print() runs, so the PDF
    // and the look have to be taken here; modalShown tells the loop below that this was done.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog* d) {
        modalShown = true;
        keepPdf();
        EXPECT_FALSE(d->windowTitle().isEmpty());
        look(d, current);
        return int(QDialog::Rejected);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets earlier messages and answers, so the check for messages after print() sees those
        // of this document alone.
        ui.clear();
        modalShown = false;
        current = QLatin1String(c.name);
        c.print();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        // A modal viewer has been checked in its handler and is closed by now. Going on would look
        // for a modeless viewer that was not opened.
        if (modalShown) continue;
        keepPdf();
        const QList<QWidget*> viewers = ui.modelessShown();
        ASSERT_FALSE(viewers.isEmpty());
        // The last window shown is the one this print opened; it is closed at the end of the
        // round.
        QWidget* v = viewers.last();
        // The viewer takes the caption its caller gives; the order's print gives none.
        EXPECT_EQ(v->windowTitle().isEmpty(), current == QLatin1String("po"));
        look(v, current);
        v->close();
    }
}

TEST_F(WindowLayoutTest, StockListReportWindows)
{
    // Some windows serve more than one report and lay themselves out by their opening values. They
    // appear once per report, with a step that keeps their pictures apart.
    struct Case { const char* window; const char* step; QVariantMap values; };
    const Case cases[] = {
        {"frmConsolidatedClassification", "open", {}},
        {"frmMasterInvListFormulary", "formulary", {}},
        {"frmMasterInvListFormulary", "kit", {{"isKitCostReport", true}}},
        {"frmMasterInvListForDate", "master", {}},
        {"frmMasterInvListForDate", "monitoring", {{"ReportType", 1}}},
        {"frmMasterInvListBIR", "bir", {{"ReportType", QString()}}},
        {"frmMasterInvListBIR", "stocklevel", {{"ReportType", QStringLiteral("1")}}},
        {"frmFormulary", "formulary", {{"ReportType", 1}}},
        {"frmFormulary", "undelivered", {{"ReportType", 6}}},
        {"frmPriceList", "open", {}},
        {"frmPriceIncreaseProoflistFromMaster", "open", {{"ReportType", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* w = open(QLatin1String(c.window), c.values);
        ASSERT_NE(w, nullptr);
        look(w, QLatin1String(c.step));
    }
}

// The for-order chart of the first location with its folders open, and an item's for-order
// information over the demo's last months.
TEST_F(WindowLayoutTest, OrderPlanningWindows)
{
    // The lowest location with stock, so the choice is the same on every run. The windows are
    // given both its ID and its name.
    const QString location = db().value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvent")).toString();
    const QString name = db().value(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = :l"), {{"l", location}}).toString();
    QWidget* chart = open(QStringLiteral("frmGLCode"), {{"Recordnumber", "0"}, {"Location", name}, {"LocationID", location}});
    ASSERT_NE(chart, nullptr);
    // The window is made active before its button is pressed, as it would be under a user's hands.
    QApplication::setActiveWindow(chart);
    QApplication::processEvents();
    chart->findChild<QPushButton*>(QStringLiteral("cmdFolder"))->click();
    look(chart, QStringLiteral("open"));
    // An item that has 'WD' movements at this location, so its order information has consumption
    // to show.
    const QString item = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvStockCard WHERE SummaryCode = 'WD' AND LocationID = :l"),
                                    {{"l", location}}).toString();
    QWidget* info = open(QStringLiteral("frmForOrderInfo"), {{"ItemID", item}, {"Location", name}, {"LocationID", location},
                                                              {"StartDate", QDate(2024, 1, 1)}, {"EndDate", QDate(2024, 6, 14)}});
    ASSERT_NE(info, nullptr);
    look(info, QStringLiteral("open"));
}

// A purchase-order line's consumption chart with the order's free goods, the stock item list and
// the older purchase-order entry with a line ordered.
TEST_F(WindowLayoutTest, OrderPlanningPurchaseWindows)
{
    // Fixes the global server date, so windows that read it do not change with the day the test is
    // run.
    gdteServerDate = QDateTime(QDate(2024, 6, 14), QTime(8, 0));
    const QString location = db().value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvent")).toString();
    const QString name = db().value(QStringLiteral("SELECT Location FROM tbInvLocation WHERE LocationID = :l"), {{"l", location}}).toString();
    const QString item = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvStockCard WHERE SummaryCode = 'WD' AND LocationID = :l"),
                                    {{"l", location}}).toString();
    // The next item after the charted one, so the free goods are of a different item than the line
    // they come with.
    const auto other = db().row(QStringLiteral("SELECT ItemID, ItemName, ItemDesc FROM tbInvMaster WHERE ItemID > :i ORDER BY ItemID"),
                                {{"i", item}});
    ASSERT_TRUE(other);
    const QVariantList free{QVariantMap{{"Code", other->text(QStringLiteral("ItemID"))},
                                        {"Description", other->text(QStringLiteral("ItemName")) + QLatin1Char(' ') + other->text(QStringLiteral("ItemDesc"))},
                                        {"Quantity", 5}}};
    // This window takes its start date as text, month first, where frmForOrderInfo above is given
    // a date.
    QWidget* cons = open(QStringLiteral("frmGraphCons"), {{"ItemCode", item}, {"LocationID", location}, {"Location", name}, {"Free", 2},
                                                          {"StartDate", QStringLiteral("01/01/2024")}, {"FreeGoods", free}});
    ASSERT_NE(cons, nullptr);
    look(cons, QStringLiteral("open"));
    QWidget* graph = open(QStringLiteral("frmGraph"));
    ASSERT_NE(graph, nullptr);
    look(graph, QStringLiteral("open"));
    QWidget* po = open(QStringLiteral("frmPurchaseOrder"));
    ASSERT_NE(po, nullptr);
    QApplication::setActiveWindow(po);
    auto* code = po->findChild<QLineEdit*>(QStringLiteral("txtProdCode"));
    // The code is typed with real key events and left with Tab, so the box reacts as it does for a
    // user; setting its text would not move the focus. This needs an active window, hence the line
    // before.
    code->setFocus();
    QTest::keyClicks(code, item);
    QTest::keyClick(code, Qt::Key_Tab);
    // OK puts the typed line into the order's grid, which gives row 1 something to show below.
    po->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    po->findChild<ui::FlexGrid*>(QStringLiteral("grdDetails"))->setRow(1);   // the line shown again
    look(po, QStringLiteral("open"));
}

} // namespace

// The date-range report window as its menus leave it: the location hidden, the classification
// list alone hidden, both shown.
TEST_F(WindowLayoutTest, DateRangeReportWindow)
{
    // `hidden` names the controls a menu hides after opening the window. Each name must exist in
    // it, as the control found is used without a check.
    struct Case { const char* type; const char* step; QStringList hidden; };
    const Case cases[] = {
        {"2", "location-hidden", {QStringLiteral("cboLocation"), QStringLiteral("lblLocation")}},
        {"16", "classification-only", {QStringLiteral("cboClassification")}},
        {"6", "both", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        QWidget* w = open(QStringLiteral("frmReportRangeDate"), {{"ReportType", QLatin1String(c.type)}});
        ASSERT_NE(w, nullptr);
        for (const QString& name : c.hidden) w->findChild<QWidget*>(name)->setVisible(false);
        // With controls hidden the window may need another size. It is fitted first, so look()
        // takes the fitted size as the default one.
        w->adjustSize();
        QApplication::processEvents();
        look(w, QLatin1String(c.step));
    }
}

// The purchase ledger windows as their menus open them.
TEST_F(WindowLayoutTest, PurchaseLedgerWindows)
{
    // `shown` lists controls that the menu makes visible after opening; they must exist in the
    // window. Inside this struct the name hides the function shown(), which is not used here.
    struct Case { const char* window; const char* step; QVariantMap values; QStringList shown; };
    const Case cases[] = {
        {"frmDateRange", "consolidated", {}, {QStringLiteral("chkAll")}},
        {"frmPurchaseLedger", "ledger", {{"ReportType", 1}}, {}},
        {"frmPurchaseLedger", "summary", {{"ReportType", 5}}, {}},
        {"frmPurchaseLedger_Item", "ledger", {{"ReportType", 1}}, {}},
        {"frmPurchaseLedger_Item", "stock", {{"ReportType", 2}}, {}},
        {"frmPurchaseLedger_Supplier", "ledger", {{"ReportType", 1}}, {}},
        {"frmPurchaseLedger_Supplier", "receiving", {{"ReportType", 2}}, {}},
        {"frmPurchaseSubsidiarybyLocation", "open", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QLatin1String(c.window) + QLatin1Char(' ') + QLatin1String(c.step)).toStdString());
        QWidget* w = open(QLatin1String(c.window), c.values);
        ASSERT_NE(w, nullptr);
        for (const QString& name : c.shown) w->findChild<QWidget*>(name)->setVisible(true);
        QApplication::processEvents();
        look(w, QLatin1String(c.step));
    }
}

namespace {

// A storekeeper's day on the demo hospital, the demo's supervisor signing the postings on the real
// sign-in: a saved receiving report posted and printed; a return against a posted invoice typed,
// saved, posted and printed; an item counted (a back-dated count refused); the stock card, the
// master list and the issuance report read; an open transfer's issue slip printed and read back. Every stock card adds up, the master list's lines too;
// each window is looked at (pictures with INVENTORY_SCREENSHOTS).
TEST_F(WindowLayoutTest, AStorekeepersDay)
{
    // Windows opened without a location work on the default one, so the assertion below makes sure
    // that it is the warehouse the queries ask about.
    const QString warehouse = QStringLiteral("1");
    ASSERT_EQ(gstrDefaultLocation, warehouse);
    GetServerDate();
    {
        const auto seed = seeding();
        seedUser(QStringLiteral("SUPERVISOR"), QStringLiteral("day-pw"), QStringLiteral("00"), QStringLiteral("Store"), QStringLiteral("Supervisor"), true);
        db().exec(QStringLiteral("UPDATE PASSWORD.tbPasswordMain SET Right_Code2 = 'S' WHERE EmployeeId = 'SUPERVISOR'"));
        db().exec(QStringLiteral("UPDATE tbInvSwitch SET KeyValue = 0 WHERE IDKey = '62'"));   // the viewer, no PDF question
    }
    gclsSwitches.Load(db());
    // The supervisor types ID and password into the sign-in and presses Enter.
    ui.onModal(QStringLiteral("frmDeletePassword"), [&](QDialog* d) {
        auto* id = d->findChild<QLineEdit*>(QStringLiteral("txtUserID"));
        auto* password = d->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        EXPECT_TRUE(id && password);
        // An assertion cannot leave a function that returns a value, so the handler checks by hand
        // and rejects the sign-in if a box is missing.
        if (!id || !password) return int(QDialog::Rejected);
        QTest::keyClicks(id, QStringLiteral("SUPERVISOR"));
        QTest::keyClicks(password, QStringLiteral("day-pw"));
        look(d, QStringLiteral("sign-in"));
        QTest::keyClick(password, Qt::Key_Return);
        // Passes on the result the dialog itself set when Enter was pressed. A refused password
        // thus comes back as a failed sign-in and the posting checks fail.
        return d->result();
    });
    const auto button = [](QWidget* w, const char* name) {
        auto* b = w->findChild<QAbstractButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    };
    // Finds the row by the record number in column 0 and makes it current for the buttons that
    // follow. The numbers are compared as integers, so padding in the cell does not matter. A
    // false result is left to the caller's assertion.
    const auto selectRecord = [](QWidget* w, const char* grid, qint64 record) {
        auto* g = w->findChild<ui::FlexGrid*>(QLatin1String(grid));
        EXPECT_NE(g, nullptr);
        if (!g) return false;
        for (int r = 1; r < g->Rows(); ++r)
            if (g->TextMatrix(r, 0).trimmed().toLongLong() == record) {
                g->setRow(r);
                return true;
            }
        return false;
    };
    // Checks the report printed last, so it has to be called right after a print: it takes the
    // newest modeless window as the viewer and gobjReport as its report. The viewer is closed at
    // the end, so the next call cannot pick it up.
    const auto lookAtViewer = [&](const QString& step, const QString& caption) {
        const QList<QWidget*> shown = ui.modelessShown();
        ASSERT_FALSE(shown.isEmpty());
        QWidget* v = shown.last();
        EXPECT_EQ(v->windowTitle(), caption);
        ASSERT_TRUE(gobjReport);
        EXPECT_GT(gobjReport->rows().size(), 0) << step.toStdString();
        if (!shots.isEmpty()) gobjReport->exportPdf(QDir(shots).filePath(QStringLiteral("day-%1.pdf").arg(step)));
        look(v, step);
        v->close();
    };
    // Compares the item's stock at the warehouse with the database first, then reads the card on
    // the screen and adds its movements up from the first row.
    const auto cardAddsUp = [&](const QString& item) {
        SCOPED_TRACE(item.toStdString());
        testsupport::expectStockConsistent(db(), warehouse, item);
        QWidget* card = open(QStringLiteral("frmStockCard"));
        ASSERT_NE(card, nullptr);
        card->findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->setText(item);
        // A start date in 2000 lets the card begin before the demo's movements, so the sum may
        // start from 0. Ascending order is needed because the balance is carried from one row to
        // the next.
        card->findChild<QDateEdit*>(QStringLiteral("txtStartDate"))->setDate(QDate(2000, 1, 1));
        card->findChild<QRadioButton*>(QStringLiteral("optASC"))->setChecked(true);
        button(card, "cmdOK")->click();
        auto* g = card->findChild<ui::FlexGrid*>(QStringLiteral("grdStock"));
        ASSERT_GT(g->Rows(), 1);
        double balance = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            // Column 2 holds what came in, column 3 what went out and column 6 the balance after
            // the movement. From a balance of 10, a row with 0 in and 3 out must show 7.
            balance += g->TextMatrix(r, 2).toDouble() - g->TextMatrix(r, 3).toDouble();
            EXPECT_NEAR(g->TextMatrix(r, 6).toDouble(), balance, 1e-6) << "row " << r << " " << g->TextMatrix(r, 1).toStdString();
            // Goes on from the balance shown, not the one worked out, so one wrong row is reported
            // once and not again for the rows after it.
            balance = g->TextMatrix(r, 6).toDouble();
        }
        look(card, QStringLiteral("day-") + item);
        card->close();
    };

    // 1. A saved delivery at the warehouse, without conversions or kits to follow, is posted.
    const qint64 delivery = db().value(QStringLiteral("SELECT MIN(H.RecordNumber) FROM tbInvRRHeader H WHERE H.SummaryCode = 'PU' AND H.Status IS NULL "
                                                      "AND H.LocationID = :l AND COALESCE(H.CorrectionEntry, 0) = 0 "
                                                      "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvItemTransfer) "
                                                      "AND H.RecordNumber NOT IN (SELECT RecordNumber FROM tbInvKitConvert)"),
                                       {{QStringLiteral("l"), warehouse}})
                                .toLongLong();
    ASSERT_GT(delivery, 0);
    QWidget* receipts = open(QStringLiteral("frmRRHeader"), {{"SummaryCode", QStringLiteral("PU")}});
    ASSERT_NE(receipts, nullptr);
    ASSERT_TRUE(selectRecord(receipts, "grdRRList", delivery));
    look(receipts, QStringLiteral("day-list"));
    // The answers are used in the order they were queued, so they must follow the order of the
    // questions: whether to post, then whether to print.
    ui.answer(ui::Answer::Yes);   // post
    ui.answer(ui::Answer::Yes);   // print
    button(receipts, "cmdOptions_3")->click();
    EXPECT_EQ(db().value(QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), delivery}}).toString(),
              QStringLiteral("P"));
    // The posting must carry the ID of the user who signed, not of the one running the program. It
    // is trimmed because the column may be padded.
    EXPECT_EQ(db().value(QStringLiteral("SELECT validateBy FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), delivery}})
                  .toString().trimmed(),
              QStringLiteral("SUPERVISOR"));
    lookAtViewer(QStringLiteral("receiving-report"), QStringLiteral("Receiving Report"));
    const QString received = db().value(QStringLiteral("SELECT MIN(ItemID) FROM tbInvRRDetails WHERE RecordNumber = :r"),
                                        {{QStringLiteral("r"), delivery}}).toString();
    cardAddsUp(received);
    receipts->close();

    // 2. A return of 1 against that invoice, its line taken from the picker.
    const auto invoice = db().row(QStringLiteral("SELECT SupplierID, TransNum FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), delivery}});
    ASSERT_TRUE(invoice);
    QWidget* returnsList = open(QStringLiteral("frmRRHeader"), {{"SummaryCode", QStringLiteral("RS")}});
    ASSERT_NE(returnsList, nullptr);
    QString returnedItem;
    // This window opens twice during the return, from cmdInvoice to choose the document and from
    // cmdItem to choose a line. An empty InvoiceNum marks the first time, when the row of the
    // posted delivery is picked; the second time the current row is taken.
    ui.onModal(QStringLiteral("frmInvoiceList"), [&](QDialog* d) {
        // The invoice of the delivery posted; then its first line.
        if (d->property("InvoiceNum").toString().isEmpty()) {
            auto* documents = d->findChild<ui::FlexGrid*>(QStringLiteral("flexMSHInvoice"));
            for (int r = 1; documents && r < documents->Rows(); ++r)
                if (documents->TextMatrix(r, 0).trimmed() == invoice->text(QStringLiteral("TransNum")).trimmed()) documents->setRow(r);
        }
        look(d, QStringLiteral("day-picker"));
        button(d, "cmdSelect")->click();
        return d->result();
    });
    // Plays the whole entry of the return while the window is modal. The invoice windows it opens
    // are served by the handler above, and control comes back here after each of them.
    ui.onModal(QStringLiteral("frmReturnToSupplier"), [&](QDialog* d) {
        // The window is shown and made active first, because typing and leaving a box with Tab
        // depend on the keyboard focus.
        d->show();
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        auto* supplier = d->findChild<QLineEdit*>(QStringLiteral("txtSupplierCode"));
        supplier->setFocus();
        QTest::keyClicks(supplier, invoice->text(QStringLiteral("SupplierID")).trimmed());
        // Leaving the box looks up the supplier, so the name next to it must be filled before an
        // invoice is chosen.
        QTest::keyClick(supplier, Qt::Key_Tab);
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("txtSupplierName"))->text().isEmpty());
        button(d, "cmdInvoice")->click();
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtInvNum"))->text().trimmed(), invoice->text(QStringLiteral("TransNum")).trimmed());
        button(d, "cmdItem")->click();
        returnedItem = d->findChild<QLineEdit*>(QStringLiteral("txtProdCode"))->text().trimmed();
        // The line's own cost, lot and expiry are taken from the invoice.
        const auto line = db().row(QStringLiteral("SELECT NetCost, LotNumber, ExpirationDate FROM tbInvRRDetails WHERE RecordNumber = :r AND ItemID = :i "
                                                  "ORDER BY LotNumber LIMIT 1"),
                                   {{QStringLiteral("r"), delivery}, {QStringLiteral("i"), returnedItem}});
        EXPECT_TRUE(line.has_value()) << returnedItem.toStdString();
        if (line) {
            // Compared as money and not as text, so the number format of the box does not matter.
            EXPECT_EQ(Currency::fromString(d->findChild<QLineEdit*>(QStringLiteral("txtUnitCost"))->text()), line->money(QStringLiteral("NetCost")));
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtLotNumber"))->text(), line->text(QStringLiteral("LotNumber")));
            // A line without an expiry date has nothing to compare with the date box.
            if (!line->isNull(QStringLiteral("ExpirationDate"))) {
                EXPECT_EQ(d->findChild<QDateEdit*>(QStringLiteral("txtExpiration"))->date(), line->date(QStringLiteral("ExpirationDate")));
            }
        }
        auto* quantity = d->findChild<QLineEdit*>(QStringLiteral("txtWithdraw"));
        quantity->setFocus();
        // Selects what the box holds, so the typed 1 replaces it instead of being added to its
        // digits.
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("1"));
        QTest::keyClick(quantity, Qt::Key_Tab);
        button(d, "cmdOK")->click();
        look(d, QStringLiteral("day-return"));
        button(d, "cmdSave")->click();
        return d->result();
    });
    // The click returns when the return has been typed and saved, since the handler above does all
    // of it in between.
    button(returnsList, "cmdOptions_0")->click();
    // The highest unposted return is the one just saved. No such record gives 0 and ends the test.
    const qint64 ret = db().value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND Status IS NULL")).toLongLong();
    ASSERT_GT(ret, 0);
    ASSERT_FALSE(returnedItem.isEmpty());
    // Read after saving and before posting, so it serves as the base for all later quantities:
    // posting the return must take exactly 1 from it.
    const double before = db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                     {{QStringLiteral("l"), warehouse}, {QStringLiteral("i"), returnedItem}}).toDouble();
    ASSERT_TRUE(selectRecord(returnsList, "grdRRList", ret));
    ui.answer(ui::Answer::Yes);   // post
    ui.answer(ui::Answer::Yes);   // print
    button(returnsList, "cmdOptions_3")->click();
    EXPECT_EQ(db().value(QStringLiteral("SELECT Status FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), ret}}).toString(), QStringLiteral("P"));
    lookAtViewer(QStringLiteral("return"), QStringLiteral("Return to Supplier Report"));
    // One stock unit left, valued at one stock unit's cost.
    const auto rs = db().row(QStringLiteral("SELECT Quantity, NetCost, Amount FROM tbInvStockCard WHERE SummaryCode = 'RS' AND RRecordNumber = :r"),
                             {{QStringLiteral("r"), ret}});
    ASSERT_TRUE(rs);
    EXPECT_DOUBLE_EQ(rs->number(QStringLiteral("Quantity")), 1);
    // A delivery can bring the item in on several lots and so in several card rows, hence the
    // sums.
    const auto pu = db().row(QStringLiteral("SELECT SUM(Quantity) AS Quantity, SUM(Amount) AS Amount FROM tbInvStockCard "
                                            "WHERE SummaryCode = 'PU' AND RRecordNumber = :r AND ItemID = :i"),
                             {{QStringLiteral("r"), delivery}, {QStringLiteral("i"), returnedItem}});
    ASSERT_TRUE(pu);
    // The return is worth the delivery's average cost of one stock unit: 100 units for 250.00 make
    // 2.50. The cent of tolerance allows for rounding.
    EXPECT_NEAR(rs->money(QStringLiteral("Amount")).toDouble(), pu->number(QStringLiteral("Amount")) / pu->number(QStringLiteral("Quantity")), 0.01);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{QStringLiteral("l"), warehouse}, {QStringLiteral("i"), returnedItem}}).toDouble(),
                     before - 1);
    cardAddsUp(returnedItem);
    returnsList->close();

    // 3. The item counted one short; a count back-dated before it is refused.
    QWidget* count = open(QStringLiteral("frmAdjustCount"));
    ASSERT_NE(count, nullptr);
    // Types one count as a user would and saves it. The messages are cleared just before the save,
    // so ui.last() afterwards is the reply to this count.
    const auto countItem = [&](const QString& counted, const QDateTime& when) {
        auto* code = count->findChild<QLineEdit*>(QStringLiteral("txtProdCode"));
        code->setFocus();
        QTest::keyClicks(code, returnedItem);
        QTest::keyClick(code, Qt::Key_Tab);
        auto* manual = count->findChild<QLineEdit*>(QStringLiteral("txtManualCount"));
        manual->setFocus();
        manual->selectAll();
        QTest::keyClicks(manual, counted);
        QTest::keyClick(manual, Qt::Key_Tab);
        count->findChild<QPlainTextEdit*>(QStringLiteral("txtRemarks"))->setPlainText(QStringLiteral("ONE BOX DAMAGED"));
        count->findChild<QDateTimeEdit*>(QStringLiteral("txtTransDate"))->setDateTime(when);
        ui.clear();
        button(count, "cmdOption_0")->click();
    };
    // The quantity after the posted return. If 50 were on hand before it, this is 49; the first
    // count enters 48, and the second tries 49 dated a day earlier.
    const double onHand = before - 1;
    countItem(QString::number(onHand - 1), gdteServerDate);
    EXPECT_EQ(ui.last().text, QStringLiteral("Adjustment successful."));
    look(count, QStringLiteral("day-counted"));
    countItem(QString::number(onHand), gdteServerDate.addDays(-1));
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("A later count of this item stands on "))) << ui.last().text.toStdString();
    look(count, QStringLiteral("day-refused"));
    // The refused count must leave the stock at the first count, 48 in that example.
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{QStringLiteral("l"), warehouse}, {QStringLiteral("i"), returnedItem}}).toDouble(),
                     onHand - 1);
    // The refused count is still typed: closing asks first, and No drops it.
    ui.clear();
    // The answer is queued before close(), because the question is asked while the window closes.
    ui.answer(ui::Answer::No);
    count->close();
    EXPECT_EQ(ui.last().text, QStringLiteral("Save changes?"));
    cardAddsUp(returnedItem);

    // 4. The warehouse's master list of the month: every line adds up.
    QWidget* list = open(QStringLiteral("frmMasterInvList"));
    ASSERT_NE(list, nullptr);
    look(list, QStringLiteral("day"));
    ui.answer(ui::Answer::No);   // no export
    button(list, "cmdOptions_0")->click();
    lookAtViewer(QStringLiteral("master-list"), QStringLiteral("Master Inventory List"));
    // The report's rows stand in a work table, and the session key picks those written for this
    // run.
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, BeginningBalance, QuantityIn, QuantityOut, Adjustment, OnHand FROM tbInvRptMasterInvList "
                                                    "WHERE SessionKey = :s"),
                                     {{QStringLiteral("s"), report::sessionKey()}});
    ASSERT_FALSE(lines.isEmpty());
    // In numbers: 100 at the beginning, 20 in, 30 out and an adjustment of -2 must give 88 on
    // hand.
    for (const db::Row& l : lines)
        EXPECT_NEAR(l.number(QStringLiteral("BeginningBalance")) + l.number(QStringLiteral("QuantityIn")) - l.number(QStringLiteral("QuantityOut"))
                        + l.number(QStringLiteral("Adjustment")),
                    l.number(QStringLiteral("OnHand")), 1e-6)
            << l.text(QStringLiteral("ItemID")).toStdString();

    // 5. The warehouse's inventory monitoring of the month of the count: the return and the count
    //    are neither received nor issued, so they show as the adjustment that takes the item's
    //    beginning to its ending.
    QWidget* monitor = open(QStringLiteral("frmMonitor"), {{"WhatReport", 1}});
    ASSERT_NE(monitor, nullptr);
    const QDate today = gdteServerDate.date();
    // From the first of the server's current month to its date, so the return and the count posted
    // today fall inside the period.
    monitor->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_0"))->setDate(QDate(today.year(), today.month(), 1));
    monitor->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_1"))->setDate(today);
    look(monitor, QStringLiteral("day"));
    ui.answer(ui::Answer::No);   // no export
    button(monitor, "cmdOK")->click();
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(QFileInfo(gobjReport->path()).fileName(), QStringLiteral("InventoryMonitoring.rpt"));
    const QString monitoringPdf = tempDir.filePath(QStringLiteral("day-monitoring.pdf"));
    gobjReport->exportPdf(monitoringPdf);
    const QString monitoring = reporttest::pdfText(monitoringPdf);
    EXPECT_TRUE(monitoring.contains(QStringLiteral("Adjustment"))) << monitoring.toStdString();
    // Set when the item's row is met. Without it a report that left the item out would pass, as
    // the checks stand inside the loop.
    bool counted = false;
    for (const db::Row& r : gobjReport->rows()) {
        if (r.text(QStringLiteral("ItemID")) != returnedItem) continue;
        counted = true;
        // The adjustment is -1 for the return and -1 for the count that was one short. The page
        // prints the negative figure in brackets, as (2.00).
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Adjustment")), -2);
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("Ending")), onHand - 1);
        EXPECT_TRUE(monitoring.contains(QStringLiteral("(2.00)"))) << monitoring.toStdString();
    }
    EXPECT_TRUE(counted) << returnedItem.toStdString();
    lookAtViewer(QStringLiteral("monitoring"), QStringLiteral("Inventory Monitoring Report"));
    monitor->close();

    // 6. The issuance report of the warehouse for the demo's May.
    QWidget* issuances = open(QStringLiteral("frmIssuance"), {{"ReportOption", 1}});
    ASSERT_NE(issuances, nullptr);
    // The period is set to the demo's own May, not to the current month as for the monitoring
    // report.
    issuances->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_0"))->setDate(QDate(2024, 5, 1));
    issuances->findChild<QDateEdit*>(QStringLiteral("dtpPeriod_1"))->setDate(QDate(2024, 5, 31));
    look(issuances, QStringLiteral("day"));
    ui.answer(ui::Answer::No);   // no export
    button(issuances, "cmdOK")->click();
    lookAtViewer(QStringLiteral("issuances"), QStringLiteral("Summary of Issuances"));

    // 6. An open transfer's issue slip, printed from the transfer register and read as the ward
    // reads it: each quantity beside its item's own unit, the total of lines and amounts only.
    QWidget* transfers = open(QStringLiteral("frmWithdrawHeader"));
    ASSERT_NE(transfers, nullptr);
    auto* documents = transfers->findChild<ui::FlexGrid*>(QStringLiteral("grdHeader"));
    ASSERT_NE(documents, nullptr);
    ASSERT_GT(documents->Rows(), 1) << "no open transfer to print";
    // The slip is printed for the current row, so the first transfer of the list is chosen before
    // the button is pressed.
    documents->setRow(1);
    look(transfers, QStringLiteral("day-transfers"));
    button(transfers, "cmdOptions_2")->click();
    ASSERT_TRUE(gobjReport);
    // The second parameter of the report is the record number of the transfer printed. It is read
    // from the report, so the lines checked below belong to the slip on the page.
    const qint64 transfer = gobjReport->parameter(2).value().toLongLong();
    const QString slip = tempDir.filePath(QStringLiteral("day-issue-slip.pdf"));
    gobjReport->exportPdf(slip);
    lookAtViewer(QStringLiteral("issue-slip"), QStringLiteral("MRIS Report"));
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        const QString text = reporttest::pdfText(slip);
        // The lines are read in ItemID order, and the n-th of them must carry the number n on the
        // slip.
        const db::Rows slipLines = db().rows(QStringLiteral("SELECT D.ItemID, D.Quantity, U.UnitOfMeasure FROM tbInvWithdrawDetails D "
                                                            "INNER JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                                            "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = M.UnitOfMeasureID "
                                                            "WHERE D.RecordNumber = :r ORDER BY D.ItemID"),
                                             {{QStringLiteral("r"), transfer}});
        ASSERT_FALSE(slipLines.isEmpty());
        int n = 0;
        for (const db::Row& l : slipLines) {
            // One line of the slip: its number, the item, any description, the quantity, the unit
            // and two further figures. "1 1001 AMOXICILLIN 1,200 CAPSULE 2.50 3,000.00" matches a
            // quantity of 1200, which the US locale writes with a comma. The unit is escaped
            // because it may hold characters with a meaning in a pattern, such as a full stop.
            const QString pattern = QStringLiteral("^\\s*%1\\s+%2\\s+.*\\s%3\\s+%4\\s+\\S+\\s+\\S+\\s*$")
                                        .arg(++n)
                                        .arg(l.text(QStringLiteral("ItemID")).trimmed(),
                                             QLocale(QLocale::English, QLocale::UnitedStates).toString(l.number(QStringLiteral("Quantity"))),
                                             QRegularExpression::escape(l.text(QStringLiteral("UnitOfMeasure")).trimmed()));
            // The multiline option lets ^ and $ match at each line of the page and not just at its
            // ends.
            EXPECT_TRUE(QRegularExpression(pattern, QRegularExpression::MultilineOption).match(text).hasMatch()) << pattern.toStdString() << "\n"
                                                                                                                  << text.toStdString();
        }
        // One figure on the total line: the amount.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\s*TOTAL \\(%1 lines\\)\\s+[0-9,]+\\.\\d\\d\\s*$").arg(n), QRegularExpression::MultilineOption)
                        .match(text).hasMatch())
            << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
    transfers->close();
}

} // namespace
