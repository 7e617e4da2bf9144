/*
 * Turns the controls of a window into a table of texts, writes that table into a grid and compares
 * two such grids. loadControlValues replaces m_table and loadDetails copies it into the grid it is
 * given, so one snapshot must be in its grid before the next is taken. checkData looks at the
 * grids alone and pairs their rows by position, which holds as long as the recorded window has the
 * same named controls in the same order both times.
 */
#include "admin/frmAuditTrailData.h"

#include "ui/Ui.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>

INV_REGISTER_WINDOW(frmAuditTrailData)

namespace {

// The columns stand in the order of kHeadings, and colCount, being last, is their number (8). A
// new column goes into both at the same place.
enum { colNumber, colName, colContainer, colType, colTag, colValue, colIndex, colCaption, colCount };

const QString kHeadings = QStringLiteral("Control Number|Name|Container|Type|Tag|Value|Index|Caption");

const QRegularExpression& arrayName()
{
    // The first group takes as much as it can: "optType_2" splits into "optType" and "2", "a_1_2"
    // into "a_1" and "2".
    static const QRegularExpression re(QStringLiteral("^(.+)_(\\d+)$"));
    return re;
}

// The controls of a window as its form made them: named widgets, without the parts Qt builds
// inside a control (a combo box's or spin box's text box, a list's scroll bars and headers).
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        bool inside = false;
        // Climbs from the control towards the window and stops at the first combo box, spin box or
        // item view on the way.
        for (QWidget* p = w->parentWidget(); p && p != window && !inside; p = p->parentWidget())
            inside = qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractItemView*>(p);
        if (!inside) controls.append(w);
    }
    return controls;
}

// The frame that holds the control, or the window itself.
QString containerOf(const QWidget* control, const QWidget* window)
{
    for (const QWidget* p = control->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QGroupBox*>(p)) return p->objectName();
    return window->objectName();
}

QString baseName(const QWidget* control)
{
    const auto m = arrayName().match(control->objectName());
    // Members of a control array share this name.
    return m.hasMatch() ? m.captured(1) : control->objectName();
}

} // namespace

frmAuditTrailData::frmAuditTrailData(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    for (ui::FlexGrid* grid : {grdOriginal, grdEdited}) {
        grid->setSelectionByRow(true);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setCols(colCount);
        grid->setRows(2);
        grid->setFormatString(kHeadings);
        grid->horizontalHeader()->setStretchLastSection(true);
    }
    wireHandlers();
}

void frmAuditTrailData::Form_Load()
{
    line(100);
    ui::current().showModeless(this);
    line(102);
    loadDetails(grdOriginal);
}

bool frmAuditTrailData::IsControlArray(const QWidget* objCtrl)
{
    return objCtrl && arrayName().match(objCtrl->objectName()).hasMatch();
}

void frmAuditTrailData::loadControlValues(QWidget* frmObject)
{
    m_table.clear();
    if (!frmObject) return;
    const QList<QWidget*> controls = controlsOf(frmObject);
    for (int n = 0; n < controls.size(); ++n) {
        QWidget* control = controls.at(n);
        QStringList row(colCount);
        row[colNumber] = QString::number(n);
        QString type;
        QString value;
        QString caption;
        if (auto* check = qobject_cast<QCheckBox*>(control)) {
            type = QStringLiteral("CHECKBOX");
            // A box in its third, partly checked state gives 2, so a change to or from it shows as
            // a difference.
            value = QString::number(check->checkState() == Qt::Checked ? 1 : check->checkState() == Qt::PartiallyChecked ? 2 : 0);
            caption = check->text();
        } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
            type = QStringLiteral("OPTIONBUTTON");
            value = option->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            caption = option->text();
            if (IsControlArray(control)) row[colIndex] = arrayName().match(control->objectName()).captured(2);
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            type = QStringLiteral("TEXTBOX");
            value = box->text();
        } else if (auto* text = qobject_cast<QTextEdit*>(control)) {
            type = QStringLiteral("TEXTBOX");
            value = text->toPlainText();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            type = QStringLiteral("TEXTBOX");
            value = plain->toPlainText();
        }
        // A control of another kind, such as a label, keeps a row with its number alone. Row n of
        // the table thus stays control n.
        if (!type.isEmpty()) {
            row[colName] = baseName(control).toUpper();
            row[colContainer] = containerOf(control, frmObject).toUpper();
            row[colType] = type;
            row[colTag] = control->property("Tag").toString().toUpper();
            // Values are stored in capitals, so "abc" changed to "ABC" is no difference to
            // checkData.
            row[colValue] = value.toUpper();
            row[colCaption] = caption.toUpper();
        }
        m_table.append(row);
    }
}

void frmAuditTrailData::loadDetails(ui::FlexGrid* objGrid)
{
    if (!objGrid) return;
    objGrid->setRedraw(false);
    objGrid->Clear();
    objGrid->setCols(colCount);
    // The headings and one empty row come first, so control n ends up in grid row n + 2.
    objGrid->setRows(2);
    objGrid->setFormatString(kHeadings);
    for (const QStringList& row : m_table) objGrid->AddItem(row.join(QLatin1Char('\t')));
    // Names and containers are read whole: each column as wide as its longest text.
    objGrid->resizeColumnsToContents();
    objGrid->setRedraw(true);
}

QList<int> frmAuditTrailData::checkData() const
{
    QList<int> differing;
    // The result holds grid rows, not control numbers: row 5 is control 3. With 10 rows in the
    // first grid and 8 in the second, rows 8 and 9 are reported as well.
    for (int r = 0; r < grdOriginal->Rows(); ++r) {
        const QString before = grdOriginal->TextMatrix(r, colValue).trimmed();
        if (r >= grdEdited->Rows() || grdEdited->TextMatrix(r, colValue).trimmed() != before) differing.append(r);
    }
    return differing;
}
