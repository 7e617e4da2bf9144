// The form data snapshot window: another window's check boxes, text boxes and option buttons
// recorded before and after an edit, shown in two grids and compared value by value.
#include "admin/frmAuditTrailData.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The window recorded: a label, a frame of two option buttons of one array and a check box, a
// text box and a single option button, in that order.
struct RecordedWindow {
    QWidget window;
    QLabel* lblName;
    QGroupBox* fraKind;
    QRadioButton* optKind[2];
    QCheckBox* chkActive;
    QLineEdit* txtName;
    QRadioButton* optSingle;

    RecordedWindow()
    {
        window.setObjectName(QStringLiteral("frmItem"));
        auto* layout = new QVBoxLayout(&window);
        lblName = new QLabel(QStringLiteral("Name"), &window);
        lblName->setObjectName(QStringLiteral("lblName"));
        fraKind = new QGroupBox(QStringLiteral("Kind"), &window);
        fraKind->setObjectName(QStringLiteral("fraKind"));
        auto* kinds = new QVBoxLayout(fraKind);
        for (int i = 0; i < 2; ++i) {
            optKind[i] = new QRadioButton(i == 0 ? QStringLiteral("&Drug") : QStringLiteral("&Supply"), fraKind);
            optKind[i]->setObjectName(QStringLiteral("optKind_%1").arg(i));
            kinds->addWidget(optKind[i]);
        }
        chkActive = new QCheckBox(QStringLiteral("Active"), fraKind);
        chkActive->setObjectName(QStringLiteral("chkActive"));
        chkActive->setProperty("Tag", QStringLiteral("status"));
        kinds->addWidget(chkActive);
        txtName = new QLineEdit(&window);
        txtName->setObjectName(QStringLiteral("txtName"));
        optSingle = new QRadioButton(QStringLiteral("Single"), &window);
        optSingle->setObjectName(QStringLiteral("optSingle"));
        for (QWidget* w : std::initializer_list<QWidget*>{lblName, fraKind, txtName, optSingle}) layout->addWidget(w);
        optKind[0]->setChecked(true);
        txtName->setText(QStringLiteral("amoxicillin "));
    }
};

class AuditTrailDataTest : public testsupport::DbTest {};

QStringList gridRow(const ui::FlexGrid* g, int row)
{
    QStringList out;
    for (int c = 0; c < g->Cols(); ++c) out << g->TextMatrix(row, c);
    return out;
}

TEST_F(AuditTrailDataTest, TheSnapshotRecordsEachControlAndTheLoadShowsIt)
{
    RecordedWindow r;
    frmAuditTrailData w;
    w.loadControlValues(&r.window);
    ASSERT_TRUE(w.load());
    EXPECT_TRUE(ui.modelessShown().contains(&w)) << "the load shows the window";
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Audit Trail Logs"));
    const ui::FlexGrid* g = w.grdOriginal;
    EXPECT_EQ(gridRow(g, 0), (QStringList{"Control Number", "Name", "Container", "Type", "Tag", "Value", "Index", "Caption"}));
    EXPECT_EQ(gridRow(g, 1), QStringList(8));   // one empty row under the headings
    const QList<QStringList> expected = {
        {"0", "", "", "", "", "", "", ""},   // the label: its number only
        {"1", "", "", "", "", "", "", ""},   // the frame
        {"2", "OPTKIND", "FRAKIND", "OPTIONBUTTON", "", "TRUE", "0", "&DRUG"},
        {"3", "OPTKIND", "FRAKIND", "OPTIONBUTTON", "", "FALSE", "1", "&SUPPLY"},
        {"4", "CHKACTIVE", "FRAKIND", "CHECKBOX", "STATUS", "0", "", "ACTIVE"},
        {"5", "TXTNAME", "FRMITEM", "TEXTBOX", "", "AMOXICILLIN ", "", ""},
        {"6", "OPTSINGLE", "FRMITEM", "OPTIONBUTTON", "", "FALSE", "", "SINGLE"},
    };
    ASSERT_EQ(g->Rows(), 2 + int(expected.size()));
    for (int k = 0; k < expected.size(); ++k) EXPECT_EQ(gridRow(g, 2 + k), expected.at(k)) << "control " << k;
    // "Edited Data" shows its headings only until a caller fills it.
    EXPECT_EQ(gridRow(w.grdEdited, 0), gridRow(g, 0));
    EXPECT_EQ(w.grdEdited->Rows(), 2);
}

TEST_F(AuditTrailDataTest, CheckDataFindsTheValuesThatChanged)
{
    RecordedWindow r;
    frmAuditTrailData w;
    w.loadControlValues(&r.window);
    ASSERT_TRUE(w.load());
    // Trailing blanks alone are no change; a ticked box, a moved option and a new name are.
    r.txtName->setText(QStringLiteral("AMOXICILLIN"));
    w.loadControlValues(&r.window);
    w.loadDetails(w.grdEdited);
    EXPECT_TRUE(w.checkData().isEmpty());
    r.chkActive->setCheckState(Qt::PartiallyChecked);
    r.optKind[1]->setChecked(true);
    r.txtName->setText(QStringLiteral("cefalexin"));
    w.loadControlValues(&r.window);
    w.loadDetails(w.grdEdited);
    EXPECT_EQ(w.grdEdited->TextMatrix(6, 5), QStringLiteral("2"));
    EXPECT_EQ(w.checkData(), (QList<int>{4, 5, 6, 7}));
    // A snapshot of a window with fewer controls: the rows it lacks count as changed.
    QWidget empty;
    w.loadControlValues(&empty);
    EXPECT_TRUE(w.snapshot().isEmpty());
    w.loadDetails(w.grdEdited);
    EXPECT_EQ(w.grdEdited->Rows(), 2);
    EXPECT_EQ(w.checkData(), (QList<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(frmAuditTrailData::IsControlArray(r.optSingle));
    EXPECT_TRUE(frmAuditTrailData::IsControlArray(r.optKind[1]));
}

} // namespace
