/*
 * Grants and withdraws one user's rights, locations and report rights. A row of the user grid sets
 * m_user through selectCurrentRow and showUser, which refill the tabs from the database. The right
 * boxes follow the table in rightBoxes(): m_boxes holds them in the same order, so one index
 * serves both, and a click is stored at once, in one transaction with the child boxes that its
 * rule changes. Locations are stored when they are added or removed. Report boxes wait for their
 * own Save, and m_storedReports shows whether they differ from what is stored.
 */
#include "admin/frmUserSettings.h"

#include "AppError.h"
#include "server/procs/admin/AdminProcs.h"
#include "server/procs/common/ListQueries.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/LeaveBox.h"
#include "ui/Ui.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QTreeWidget>

INV_REGISTER_WINDOW(frmUserSettings)

using admin::Loaded;
using admin::RightBox;
using admin::Shown;

namespace admin {

// The order is the load order. LoadUserProfile goes from the top and looks at the parent's box for
// a row marked UnderTickedParent, so a parent must stand above such children. The number in a row
// is the option under which the right is stored. A 0 there means that the right is stored by the
// name that follows it, as with "isMinStockLevel"; rows with a number have nullptr in that place.
const std::vector<RightBox>& rightBoxes()
{
    static const std::vector<RightBox> boxes{
        // purchasing and stock transactions
        {"chkRIV", "Purchase Requisition", "fraMain", "isRIV", 28, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkPOTransaction", "Purchase Order", "fraMain", "isPOTransaction", 1, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkPODelete", "Allow Delete", "fraMain", "isPODelete", 2, nullptr, Shown::Always, Loaded::Always, "chkPOTransaction"},
        {"chkPU", "Purchase Recording", "fraMain", "isPU", 3, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkWD", "Stock Transfer", "fraMain", "isWD", 4, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkRT", "Return to Supplier", "fraMain", "isRT", 5, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkAD", "Adjust Physical Count", "fraMain", "isAD", 6, nullptr, Shown::Always, Loaded::Always, nullptr},
        // the item master
        {"chkMaster", "Master File", "fraMaster", "isMaster", 7, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkMasterIPM", "IN-Patient Mark Up", "fraMaster", "isMasterIPM", 8, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkMaster"},
        {"chkMasterOPM", "OUT-Patient Mark Up", "fraMaster", "isMasterOPM", 9, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkMaster"},
        {"chkMasterLC", "ListCost", "fraMaster", "isMasterLC", 10, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkMaster"},
        {"chkMasterPacking", "Packing", "fraMaster", "isMasterPacking", 12, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkMaster"},
        {"chkSaveEditMaster", "Save/Edit", "fraMaster", "CanSaveEditMaster", 45, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkMaster"},
        {"chkVARates", "VA Rates", "fraMaster", "isVARates", 48, nullptr, Shown::Switch103, Loaded::UnderTickedParent, "chkMaster"},
        {"chkHMORates", "HMO Rates", "fraMaster", "isHMORates", 47, nullptr, Shown::Switch104, Loaded::UnderTickedParent, "chkMaster"},
        // the item records per location
        {"chkLocation", "Location Build File", "fraLocation", "IsLocation", 13, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkLocationIPM", "IP Markup", "fraLocation", "isLocationIPM", 14, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkLocationOPM", "OP Markup", "fraLocation", "isLocationOPM", 15, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkLocationIPP", "IP Price", "fraLocation", "isLocationIPP", 16, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkLocationOPP", "OP Price", "fraLocation", "isLocationOPP", 17, nullptr, Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkMinStockLevel", "Min Stock Level", "fraLocation", "isMinstocklevel", 0, "isMinStockLevel", Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkMaxStockLevel", "Max Stock Level", "fraLocation", "isMaxStockLevel", 0, "isMaxStockLevel", Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkAveInvent", "Average Cost", "fraLocation", "isAveInvent", 0, "isAveInvent", Shown::Always, Loaded::UnderTickedParent, "chkLocation"},
        {"chkIPHMOMarkup", "IP HMO Markup", "fraLocation", "InpatientHMO", 49, nullptr, Shown::Switch104, Loaded::UnderTickedParent, "chkLocation"},
        {"chkOPHMOMarkup", "OP HMO Markup", "fraLocation", "OutpatientHMO", 50, nullptr, Shown::Switch104, Loaded::UnderTickedParent, "chkLocation"},
        {"chkIPVAMarkup", "IP VA Markup", "fraLocation", "InpatientVA", 51, nullptr, Shown::Switch103, Loaded::UnderTickedParent, "chkLocation"},
        {"chkOPVAMarkup", "OP VA Markup", "fraLocation", "OutpatientVA", 52, nullptr, Shown::Switch103, Loaded::UnderTickedParent, "chkLocation"},
        // code tables and maintenance
        {"chkLocationTable", "Location Table", "fraBuildFiles", "isLocationTable", 18, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkSupplierTable", "Supplier Table", "fraBuildFiles", "isSupplierTable", 19, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkProdClassTable", "Product Class Table", "fraBuildFiles", "isProdClassTable", 20, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkTermsTable", "Terms of Payment ", "fraBuildFiles", "isTermsTable", 21, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkUOMTable", "Unit of Measure", "fraBuildFiles", "isUOMTable", 22, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkUpdateIPP", "Update In-Patient Price", "fraOthers", "isUpdateIPP", 23, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkUpdateOPP", "Update Out-Patient Price", "fraOthers", "isUpdateOPP", 24, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkRecomputeInvBalance", "Recompute Inventory Balance", "fraOthers", "isRecomputeInvBalance", 25, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkUpdateStockCardBalance", "Update StockCard Balance", "fraOthers", "isUpdateStockCardBalance", 26, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkSystemSettings", "System Settings", "fraOthers", "isSystemSettings", 27, nullptr, Shown::Always, Loaded::Always, nullptr},
        // the item master's average cost is read whatever "Master File" holds
        {"chkAC", "Average Cost", "fraMaster", "isMasterAC", 11, nullptr, Shown::Always, Loaded::Always, "chkMaster"},
        {"chkRIVDelete", "Allow Delete", "fraMain", "isRIVDelete", 29, nullptr, Shown::Always, Loaded::Always, "chkRIV"},
        {"chkUpdateProductTable", "Update Product Table", "fraOthers", "isUpdateLocationTable", 30, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkCompanyPrice", "Company Price", "fraOthers", "isViewCompanyPrice", 31, nullptr, Shown::SiteKWZT, Loaded::Always, "chkUpdateProductTable"},
        {"chkVerifyRequest", "Verify Inventory Request", "frmRequest", "isVerifyInventoryRequest", 32, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkViewMarkup", "View Markup", "fraOthers", "isViewMarkUp", 33, nullptr, Shown::Always, Loaded::Always, nullptr},
        {"chkApproveRIV", "Approve RIV", "frmRequest", "isApproveRIV", 34, nullptr, Shown::SiteYXLE, Loaded::WhenShown, nullptr},
        // the separate create, edit and delete rights and the approvals
        {"chkPOCreate", "Allow Create", "fraMain", "isPOCreate", 35, nullptr, Shown::POAllRights, Loaded::Always, nullptr},
        {"chkPOEdit", "Allow Edit", "fraMain", "isPOEdit", 36, nullptr, Shown::POAllRights, Loaded::Always, nullptr},
        {"chkRIVCreate", "Allow Create", "fraMain", "isRIVCreate", 37, nullptr, Shown::RIVAllRights, Loaded::Always, nullptr},
        {"chkRIVEdit", "Allow Edit", "fraMain", "isRIVEdit", 38, nullptr, Shown::RIVAllRights, Loaded::Always, nullptr},
        {"chkRIVPost", "Allow Post", "fraMain", "isRIVPost", 0, "isRIVPost", Shown::Always, Loaded::Always, nullptr},
        {"chkRRCreate", "Allow Create", "fraMain", "isRRCreate", 39, nullptr, Shown::RRAllRights, Loaded::Always, nullptr},
        {"chkRREdit", "Allow Edit", "fraMain", "isRREdit", 40, nullptr, Shown::RRAllRights, Loaded::Always, nullptr},
        {"chkRRDelete", "Allow Delete", "fraMain", "isRRDelete", 41, nullptr, Shown::RRAllRights, Loaded::Always, nullptr},
        {"chkApproveRRCorrection", "Approve RR Correction", "frmRequest", "isApproveRRCorrection", 42, nullptr, Shown::ApproveCorrection, Loaded::Always, nullptr},
        {"chkApproveWDCorrection", "Approve WD Correction", "frmRequest", "isApproveWDCorrection", 43, nullptr, Shown::ApproveCorrection, Loaded::Always, nullptr},
        {"chkIsAllowEditTransDate", "Allow Edit Trans. Date", "fraOthers", "IsAllowEditTransDate", 44, nullptr, Shown::Always, Loaded::Always, nullptr},
        // site rights
        {"chkBuildMenus", "Build Menus", "fraOthers", "isBuildMenus", 46, nullptr, Shown::SiteVLOXGOVRT, Loaded::WhenShown, nullptr},
        {"chkRRAdjust", "Allow Correction", "fraMain", "isRRAdjust", 0, "isRRADjust", Shown::SiteTRUK, Loaded::WhenShown, nullptr},
        {"chkPPMPAllocation", "PPMP Allocation", "fraMain", "PPMPAllocation", 0, "PPMPAllocation", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
        {"chkPPMPPosting", "PPMP Posting", "fraMain", "PPMPPosting", 0, "PPMPPosting", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
        {"chkPPMPUnposting", "PPMP UnPosting", "fraMain", "PPMPUnpost", 0, "PPMPUnpost", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
        {"chkRequestOrder", "Request Order", "fraMain", "isRO", 0, "isRO", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
        {"chkROPost", "Request Order Post", "fraMain", "isROPost", 0, "isROPost", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
        {"chkROUnpost", "Request Order Unpost", "fraMain", "isROUnPost", 0, "isROUnPost", Shown::SiteQ7TX, Loaded::WhenShown, nullptr},
    };
    return boxes;
}

} // namespace admin

namespace {

// The boxes Check All sets, in its order when ticking; clearing moves the requisition pair to the
// front. A tier box is set only while its switch is on, "Build Menus" only where it is shown.
const char* const kCheckAllOrder[] = {
    "chkVARates", "chkHMORates", "chkPOTransaction", "chkPODelete", "chkPU", "chkWD", "chkRT", "chkAD", "chkMaster",
    "chkMasterIPM", "chkMasterOPM", "chkMasterLC", "chkMasterPacking", "chkAC", "chkLocationTable", "chkSupplierTable",
    "chkProdClassTable", "chkTermsTable", "chkUOMTable", "chkUpdateIPP", "chkUpdateOPP", "chkRecomputeInvBalance",
    "chkUpdateStockCardBalance", "chkSystemSettings", "chkUpdateProductTable", "chkCompanyPrice", "chkViewMarkup",
    "chkLocation", "chkLocationIPM", "chkLocationOPM", "chkLocationIPP", "chkLocationOPP", "chkVerifyRequest",
    "chkApproveRIV", "chkPOCreate", "chkPOEdit", "chkRIV", "chkRIVDelete", "chkRIVCreate", "chkRIVEdit", "chkRIVPost",
    "chkRRCreate", "chkRREdit", "chkRRDelete", "chkApproveRRCorrection", "chkApproveWDCorrection", "chkBuildMenus",
    "chkMinStockLevel", "chkMaxStockLevel", "chkAveInvent", "chkIsAllowEditTransDate", "chkSaveEditMaster"};

// The master rule's children in the order it clears them; the location rule's likewise.
const char* const kMasterChildren[] = {"chkVARates", "chkHMORates", "chkMasterIPM", "chkMasterOPM",
                                       "chkMasterLC", "chkMasterPacking", "chkAC", "chkSaveEditMaster"};
// Check All does not name the last four of these boxes. When it clears "chkLocation", this list is
// what clears them.
const char* const kLocationChildren[] = {"chkLocationIPM",   "chkLocationOPM",   "chkLocationIPP", "chkLocationOPP",
                                         "chkMinStockLevel", "chkMaxStockLevel", "chkAveInvent",   "chkIPHMOMarkup",
                                         "chkOPHMOMarkup",   "chkIPVAMarkup",    "chkOPVAMarkup"};

bool is(const char* a, const char* b) { return qstrcmp(a, b) == 0; }

// A tier box takes part in a rule only while its switch is on.
bool tierOn(Shown s)
{
    // Only the two switches are asked. A box that depends on the client or on a program-wide flag
    // counts as on here, so it takes part in the rules even while it is hidden.
    if (s == Shown::Switch103) return modInventory::GetSwitch(QStringLiteral("103"));
    if (s == Shown::Switch104) return modInventory::GetSwitch(QStringLiteral("104"));
    return true;
}

} // namespace

frmUserSettings::frmUserSettings(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // The number in the widget's name is the index of the report flag, so chkReports_0 to
    // chkReports_24 must keep their names.
    for (int i = 0; i < 25; ++i) chkReports[i] = findChild<QCheckBox*>(QStringLiteral("chkReports_%1").arg(i));
    const auto& table = admin::rightBoxes();
    for (int i = 0; i < int(table.size()); ++i) {
        QCheckBox* b = findChild<QCheckBox*>(QString::fromLatin1(table[size_t(i)].box));
        // A missing widget stops the window here. Skipping it would shift the later boxes, and a
        // click would then store the right of another row.
        if (!b) throw AppError(5, QStringLiteral("frmUserSettings"), QStringLiteral("No box %1.").arg(QLatin1String(table[size_t(i)].box)));
        m_boxes << b;
        // Qt sends clicked for the user's action and not for setChecked, so loading a user or
        // applying a rule starts no write of its own.
        connect(b, &QCheckBox::clicked, this, [this, i] { boxToggled(i); });
    }
    // Stays disabled until the rule of "chkUpdateProductTable" enables it.
    chkCompanyPrice->setEnabled(false);
    connect(chkCheckAll, &QCheckBox::clicked, this, [this] { chkCheckAll_Toggled(); });
    // textEdited is not sent for setText or clear, so showing a user's prefix does not store it
    // again.
    connect(txtPrefixPO, &QLineEdit::textEdited, this, [this] { txtPrefixPO_Edited(); });
    flexMSH->setSelectionByRow(true);
    flexMSH->setSelectionMode(QAbstractItemView::SingleSelection);
    flexMSH->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexMSH->horizontalHeader()->setStretchLastSection(true);
    // Brings in the user of a row that was reached without the mouse, as with the arrow keys.
    connect(flexMSH, &ui::FlexGrid::RowColChange, this, [this] {
        run(QStringLiteral("flexMSH_EnterCell"), [this] { selectCurrentRow(); });
    });
    for (QTreeWidget* list : {lvLocations, lvAdded}) list->setSelectionMode(QAbstractItemView::SingleSelection);
    wireHandlers();
    setEscapeCloses();
}

QCheckBox* frmUserSettings::box(const QString& name) const
{
    const int i = indexOf(name.toLatin1().constData());
    return i < 0 ? nullptr : m_boxes[i];
}

// Gives the position shared by the table and m_boxes, or -1 for an unknown name. The rules and
// Check All use the result without testing it, so the name lists above may hold nothing that the
// table lacks.
int frmUserSettings::indexOf(const char* name) const
{
    const auto& table = admin::rightBoxes();
    for (int i = 0; i < int(table.size()); ++i)
        if (is(table[size_t(i)].box, name)) return i;
    return -1;
}

void frmUserSettings::Form_Load()
{
    line(100);
    const db::Rows rows = sp_Inv_ListUser(modInventory::Connection(), QString());
    line(102);
    fillGrid(rows);
    line(104);
    // fillGrid blocks the grid's signals, so the user in row 1 has to be selected by hand here.
    selectCurrentRow();
    line(106);
    sstab->setCurrentIndex(0);
    applyVisibility();
}

void frmUserSettings::initializeGrid()
{
    flexMSH->Clear();
    flexMSH->setRows(2);
    flexMSH->setCols(2);
    flexMSH->setFormatString(QStringLiteral("<Employee # |<Name"));
}

void frmUserSettings::fillGrid(const db::Rows& rows)
{
    // Rebuilding the grid moves its current row. With the signals on, each move would load a user
    // from a half-filled list.
    const QSignalBlocker quiet(flexMSH);
    flexMSH->setRedraw(false);
    initializeGrid();
    if (!rows.isEmpty()) flexMSH->bind(rows, {QStringLiteral("Employee #"), QStringLiteral("Name")});
    // A view of 100 or less is taken as not laid out yet, and the window's width less 60 stands
    // in. A view 640 wide gives columns of 128 and 512.
    const int width = std::max(200, flexMSH->viewport()->width() > 100 ? flexMSH->viewport()->width() : this->width() - 60);
    flexMSH->setColWidth(0, width / 5);
    flexMSH->setColWidth(1, width / 5 * 4);
    flexMSH->setRow(1);
    modInventory::SetGridFocusColors(*flexMSH, true);
    flexMSH->setRedraw(true);
}

void frmUserSettings::selectCurrentRow()
{
    modInventory::SetGridFocusColors(*flexMSH, true);
    const int row = flexMSH->Row();
    // With no users listed, row 1 is the blank row left by initializeGrid, so the user is empty
    // and showUser disables the tabs.
    const QString user = row >= 1 && row < flexMSH->Rows() ? flexMSH->TextMatrix(row, 0) : QString();
    // The same user again is filled again too: the tabs then show what another administrator
    // stored meanwhile, and a parent box's rule works on the rights as they are stored.
    askToSaveReports();
    // This must follow the question about unsaved reports: until here m_user and the report boxes
    // still belong to the previous user, and showUser replaces both.
    showUser(user);
}

void frmUserSettings::showUser(const QString& user)
{
    m_user = user;
    // Check All is no right: it is neither loaded nor written and keeps its state from one user to
    // the next (cleared then, it clears the newly selected user's rights).
    const bool any = !user.isEmpty();
    // Without a user the tabs are disabled and the boxes keep what they last showed. The empty
    // m_user then makes askToSaveReports and txtPrefixPO_Edited do nothing.
    for (int i = 0; i < sstab->count(); ++i) sstab->widget(i)->setEnabled(any);
    if (!any) return;
    LoadUserLocationList(user);
    LoadUserProfile(user);
    LoadUserReports(user);
}

bool frmUserSettings::isShown(Shown s) const
{
    using namespace modInventory;
    switch (s) {
    case Shown::Always: return true;
    case Shown::SiteKWZT: return gstrClientName == QLatin1String("KWZT");
    case Shown::SiteYXLE: return gstrClientName == QLatin1String("YXLE");
    case Shown::SiteVLOXGOVRT: return gstrClientName == QLatin1String("VLOX") || gstrClientName == QLatin1String("GOVRT");
    case Shown::SiteTRUK: return gstrClientName == QLatin1String("TRUK");
    case Shown::SiteQ7TX: return gstrClientName == QLatin1String("Q7TX");
    case Shown::POAllRights: return IsPOAllRights;
    case Shown::RIVAllRights: return IsRIVAllRights;
    case Shown::RRAllRights: return IsRRAllRights;
    case Shown::ApproveCorrection: return IsApproveCorrection;
    case Shown::Switch103: return GetSwitch(QStringLiteral("103"));
    case Shown::Switch104: return GetSwitch(QStringLiteral("104"));
    }
    return true;
}

void frmUserSettings::applyVisibility()
{
    const auto& table = admin::rightBoxes();
    const modInventory::SwitchReadScope switches;   // the tier boxes ask box by box
    // Hiding a box changes neither its tick nor the stored right.
    for (int i = 0; i < int(table.size()); ++i) m_boxes[i]->setVisible(isShown(table[size_t(i)].shown));
}

// --- Restrictions ---

void frmUserSettings::LoadUserProfile(const QString& user)
{
    const auto row = sp_Inv_GetUserSettings(modInventory::Connection(), user);
    const auto& table = admin::rightBoxes();
    const modInventory::SwitchReadScope switches;
    if (!row) {
        // No stored settings means no rights. All boxes are cleared first and the rules run
        // afterwards, so each rule sees the final state of its parent and disables the children.
        for (QCheckBox* b : m_boxes) b->setChecked(false);
        for (int i = 0; i < int(table.size()); ++i) parentRule(i, false);
        txtPrefixPO->clear();
        return;
    }
    for (int i = 0; i < int(table.size()); ++i) {
        const RightBox& b = table[size_t(i)];
        // A hidden box that is not marked Loaded::Always is passed over and keeps its present
        // state.
        if (b.loaded != Loaded::Always && !isShown(b.shown)) continue;
        // The parent's rule ran earlier in this loop and has already cleared and disabled this
        // box. With isMaster 0 and isMasterIPM 1 stored, "chkMasterIPM" therefore shows no tick,
        // while the stored 1 stays as it is.
        if (b.loaded == Loaded::UnderTickedParent && !m_boxes[indexOf(b.parent)]->isChecked()) continue;
        // Any true value ticks the box, as the program grants the right (NULL and 0 do not).
        m_boxes[i]->setChecked(row->flag(QString::fromLatin1(b.column)));
        // False keeps the rule to the boxes: showing a user must not change what is stored for
        // them.
        parentRule(i, false);
    }
    txtPrefixPO->setText(row->text(QStringLiteral("POSuffix")));
}

void frmUserSettings::boxToggled(int index)
{
    // The box has already turned when this runs, so written() reads the new state from it.
    run(QString::fromLatin1(admin::rightBoxes()[size_t(index)].box) + QStringLiteral("_Click"), [&] {
        line(100);
        db::Connection& c = modInventory::Connection();
        try {
            // One transaction covers the clicked right and the child rights that its rule
            // withdraws, so a parent is not stored without its children.
            db::Transaction t(c);
            written(index);
            t.commit();
        } catch (...) {
            // The transaction was declared inside the try block, so it has ended by now and the
            // refill reads the state from before the click. The same error then goes on to the
            // caller.
            refillAfterFailure();
            throw;
        }
    });
}

void frmUserSettings::chkCheckAll_Toggled()
{
    run(QStringLiteral("chkCheckAll_Click"), [&] {
        line(100);
        const bool on = chkCheckAll->isChecked();
        QList<const char*> order(std::begin(kCheckAllOrder), std::end(kCheckAllOrder));
        if (!on) {
            order.removeOne("chkRIV");
            order.removeOne("chkRIVDelete");
            // Inserted at the same place in reverse order, the pair ends up as "chkRIV",
            // "chkRIVDelete", right behind the two tier boxes. The parent thus goes first, and its
            // rule clears the child before the child's own turn.
            order.insert(2, "chkRIVDelete");
            order.insert(2, "chkRIV");
        }
        db::Connection& c = modInventory::Connection();
        const modInventory::SwitchReadScope switches;
        try {
            // The whole list is one transaction: an error at the last box takes back the earlier
            // ones too.
            db::Transaction t(c);
            for (const char* name : order) {
                const int i = indexOf(name);
                const RightBox& b = admin::rightBoxes()[size_t(i)];
                if (!tierOn(b.shown)) continue;
                // isHidden() is true for a box that applyVisibility hid. isVisible() would also be
                // false for a box on a tab that is not in front. Other boxes hidden for a client
                // or a program-wide flag are set like the visible ones.
                if (is(name, "chkBuildMenus") && m_boxes[i]->isHidden()) continue;
                // Boxes that already have the wanted state are not written again, among them
                // children that a parent's rule cleared a moment before.
                changeBox(i, on);
            }
            line(102);
            t.commit();
        } catch (...) {
            {
                // Check All turned with the click, so it is turned back to match the rights, which
                // have not changed.
                const QSignalBlocker quiet(chkCheckAll);
                chkCheckAll->setChecked(!on);
            }
            refillAfterFailure();
            throw;
        }
    });
}

void frmUserSettings::changeBox(int index, bool value)
{
    // A box that already shows the value causes no write. Otherwise the box is set first, because
    // written() takes the value from it.
    if (m_boxes[index]->isChecked() == value) return;
    m_boxes[index]->setChecked(value);
    written(index);
}

// Stores the box as it stands and then applies its rule, which comes back here through setChild
// and changeBox for each child it clears. That ends after one level, as no child has a rule of its
// own. The caller must hold the transaction, since none is opened here.
void frmUserSettings::written(int index)
{
    const RightBox& b = admin::rightBoxes()[size_t(index)];
    const bool value = m_boxes[index]->isChecked();
    db::Connection& c = modInventory::Connection();
    // "Update Product Table" settles its child before its own right.
    const bool childFirst = is(b.box, "chkUpdateProductTable");
    if (childFirst) parentRule(index, true);
    // Rights with a number go by that number, together with the ID of the user who makes the
    // change; the others go by name.
    if (b.option > 0) sp_Inv_UpdateUserProfile(c, m_user, b.option, value, modInventory::gstrUserID);
    else sp_Inv_UpdateUserRightByName(c, m_user, QString::fromLatin1(b.name), value);   // UpdateRights
    if (!childFirst) parentRule(index, true);
}

// Disabling a child also withdraws it, while enabling leaves its tick alone: ticking a parent
// makes its children available without granting them. With write set, the withdrawal is stored;
// without it, the box alone changes.
void frmUserSettings::setChild(int index, bool enabled, bool write)
{
    if (!enabled) {
        if (write) changeBox(index, false);
        else m_boxes[index]->setChecked(false);
    }
    m_boxes[index]->setEnabled(enabled);
}

// Makes the children follow their parent's tick. Boxes other than the five parents named below
// have no rule and nothing happens for them.
void frmUserSettings::parentRule(int index, bool write)
{
    const RightBox& b = admin::rightBoxes()[size_t(index)];
    const bool on = m_boxes[index]->isChecked();
    auto children = [&](const char* const* names, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            const int child = indexOf(names[k]);
            // A tier box whose switch is off is left out, so it keeps both its tick and its stored
            // right when the parent is cleared.
            if (!tierOn(admin::rightBoxes()[size_t(child)].shown)) continue;
            setChild(child, on, write);
        }
    };
    // Unticking "chkMaster" while "chkMasterIPM" and "chkMasterPacking" are ticked stores option 7
    // first and then 8 and 12, in the order of the children's list.
    if (is(b.box, "chkMaster")) children(kMasterChildren, std::size(kMasterChildren));
    else if (is(b.box, "chkLocation")) children(kLocationChildren, std::size(kLocationChildren));
    else if (is(b.box, "chkRIV")) setChild(indexOf("chkRIVDelete"), on, write);
    else if (is(b.box, "chkPOTransaction")) setChild(indexOf("chkPODelete"), on, write);
    else if (is(b.box, "chkUpdateProductTable")) setChild(indexOf("chkCompanyPrice"), on, write);
}

void frmUserSettings::refillAfterFailure()
{
    // The transaction has been rolled back: show what is stored. A database that cannot be read
    // now leaves the boxes as they are; the failure itself is what the box reports.
    try {
        // Called while another error is being handled, so nothing thrown here may leave: it would
        // take the place of the error that the caller is about to pass on.
        if (!m_user.isEmpty()) LoadUserProfile(m_user);
    } catch (...) {
    }
}

void frmUserSettings::txtPrefixPO_Edited()
{
    // Runs at each edit and not when the box is left: typing "ABC" stores "A", "AB" and "ABC" in
    // turn. Blanks at the ends are cut off before storing.
    run(QStringLiteral("txtPrefixPO_KeyPress"), [&] {
        line(100);
        if (m_user.isEmpty()) return;
        db::Connection& c = modInventory::Connection();
        db::Transaction t(c);
        sp_Inv_SaveUserPOSuffix(c, m_user.trimmed(), txtPrefixPO->text().trimmed());
        t.commit();
    });
}

// --- the user list ---

void frmUserSettings::txtSearch_KeyPress(int& KeyAscii)
{
    // Enter (13) starts the search; other keys go through to the box unchanged.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    line(100);
    const db::Rows rows = sp_Inv_ListUser(modInventory::Connection(), txtSearch->text().trimmed());
    line(102);
    fillGrid(rows);
    line(104);
    // A search also changes the selected user, to the one in row 1 of the new list. Unsaved report
    // boxes of the previous user are asked about on the way.
    selectCurrentRow();
}

void frmUserSettings::flexMSH_Click()
{
    line(100);
    // Also loads the user again when the row clicked is already the current one.
    selectCurrentRow();
}

void frmUserSettings::flexMSH_GotFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, true);
}

void frmUserSettings::flexMSH_LostFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, false);
}

// --- Location ---

void frmUserSettings::LoadUserLocationList(const QString& user)
{
    db::Connection& c = modInventory::Connection();
    auto fill = [](QTreeWidget* list, const db::Rows& rows) {
        list->clear();
        for (const db::Row& r : rows) {
            auto* item = new QTreeWidgetItem(list, {r.text(QStringLiteral("Location"))});
            // The ID travels with the item, out of sight; checkedLocations reads it back, so two
            // locations of the same name stay apart.
            item->setData(0, Qt::UserRole, r.text(QStringLiteral("LocationID")));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box on an item once a check state has been set, so this line is
            // needed even though the state is unchecked.
            item->setCheckState(0, Qt::Unchecked);
            // The column is tested for first, as a row may come without it. An inactive location
            // is greyed, but its flags stay the same, so it can still be ticked and moved.
            if (r.has(QStringLiteral("Status")) && r.text(QStringLiteral("Status")) == QLatin1String("I")) {
                item->setForeground(0, list->palette().brush(QPalette::Disabled, QPalette::Text));
                item->setToolTip(0, QStringLiteral("Inactive location"));
            }
        }
    };
    // Both lists are read together, so a location that was moved leaves one and appears in the
    // other.
    fill(lvLocations, sp_Inv_UserAvailableLocation(c, user));
    fill(lvAdded, sp_Inv_UserAssignedLocation(c, user));
}

namespace {
void checkAll(QTreeWidget* list, bool on)
{
    // The items are all at the top level, so there are no branches to walk. Ticking here stores
    // nothing; that waits for Add or Remove.
    for (int i = 0; i < list->topLevelItemCount(); ++i) list->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QStringList checkedLocations(QTreeWidget* list)
{
    // Returns the IDs in list order; an empty result is what Add and Remove answer with a message.
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked) ids << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return ids;
}
} // namespace

void frmUserSettings::chkAll_Click()
{
    checkAll(lvLocations, chkAll->isChecked());
}

void frmUserSettings::chkAllLoc_Click()
{
    checkAll(lvAdded, chkAllLoc->isChecked());
}

void frmUserSettings::cmdAdd_Click()
{
    line(100);
    const QStringList ids = checkedLocations(lvLocations);
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select at least one item to add."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    line(102);
    db::Connection& c = modInventory::Connection();
    // The ticked locations are granted together: an error part of the way leaves none of them
    // added.
    db::Transaction t(c);
    sp_Inv_GrantUserLocations(c, m_user, ids);
    t.commit();
    line(104);
    // Read back from the database instead of moving the items across, so the lists show what was
    // stored, with nothing ticked.
    LoadUserLocationList(m_user);
}

void frmUserSettings::cmdRemove_Click()
{
    line(100);
    const QStringList ids = checkedLocations(lvAdded);
    if (ids.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select at least one item to remove."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        return;
    }
    line(102);
    db::Connection& c = modInventory::Connection();
    // The withdrawal too is all or nothing, and the lists are read again after the commit.
    db::Transaction t(c);
    sp_Inv_WithdrawUserLocations(c, m_user, ids);
    t.commit();
    line(104);
    LoadUserLocationList(m_user);
}

// --- Reports ---

void frmUserSettings::LoadUserReports(const QString& user)
{
    // The stored flags are kept as the baseline with which askToSaveReports compares the boxes.
    m_storedReports = sp_Inv_GetUserReportSetting(modInventory::Connection(), user);
    for (int i = 0; i < 25; ++i) chkReports[i]->setChecked(m_storedReports[size_t(i)]);
}

std::array<bool, 25> frmUserSettings::reportBoxes() const
{
    std::array<bool, 25> flags{};
    for (int i = 0; i < 25; ++i) flags[size_t(i)] = chkReports[i]->isChecked();
    return flags;
}

void frmUserSettings::cmdSaveRepSet_Click()
{
    line(100);
    // Taken once, so that the flags written and the new baseline below are the same.
    const std::array<bool, 25> flags = reportBoxes();
    db::Connection& c = modInventory::Connection();
    db::Transaction t(c);
    sp_Inv_InsertUserReportSetting(c, m_user, flags, modInventory::gstrUserID);
    t.commit();
    // Set after the commit. If saving fails, the old baseline stays and the boxes still count as
    // unsaved.
    m_storedReports = flags;
    line(102);
    ui::MsgBox(QStringLiteral("Rights successfully saved!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
}

void frmUserSettings::cmdSelectAll_Click()
{
    // Changes the boxes alone. The rights are stored by the tab's Save, or after a Yes when
    // another user is chosen or the window closes.
    for (QCheckBox* b : chkReports) b->setChecked(true);
}

void frmUserSettings::cmdClearAll_Click()
{
    for (QCheckBox* b : chkReports) b->setChecked(false);
}

bool frmUserSettings::askToSaveReports()
{
    // True lets the caller go on: nothing was unsaved, the answer was No, or the rights were
    // saved. After a No the boxes stay as they are until the next user's flags replace them.
    if (m_user.isEmpty() || reportBoxes() == m_storedReports) return true;
    if (ui::MsgBox(QStringLiteral("Save the report rights of %1?").arg(m_user.trimmed()), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("MESSAGE")) != ui::Answer::Yes)
        return true;
    // Yes saves as the tab's button does: the control being used is left first.
    if (!ui::leaveTypedBox(this)) return false;
    // An error while saving passes through to the caller, so selectCurrentRow does not go on to
    // the next user and the ticks stay in the boxes.
    cmdSaveRepSet_Click();
    return true;
}

void frmUserSettings::Form_QueryUnload(int& Cancel)
{
    line(100);
    // A nonzero Cancel keeps the window open, here when the answer was Yes but the control in use
    // could not be left.
    if (!askToSaveReports()) Cancel = 1;
}
