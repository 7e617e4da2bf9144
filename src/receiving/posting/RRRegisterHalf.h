#pragma once
// What the receiving register and the advance register share: the list of saved, unposted
// reports or returns (its columns, formats, widths and type colours), the selected row, the
// seven command buttons and their dispatch, the opening and closing log lines, the posting
// question and Delete. Each window keeps what differs: its Print, Post, New and Edit.
#include "db/Row.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"

#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QWidget;
namespace ui { class FlexGrid; }

namespace receiving {

class RRRegisterHalf {
public:
    enum Column { colRecord, colLocation, colSupplier, colDocNum, colDate, colTotal, colSupplierID, colPO, colRemarks, colPORecord,
                  colType, colCorrection, colCount };

    // New, Edit, Print, Post, Delete, Refresh, Exit.
    QPushButton* cmdOptions[7] = {};

    // Loads the list and sets the command buttons.
    virtual void LoadHeader() = 0;

protected:
    // How the two lists differ.
    struct ListLook {
        QString poCaption;                 // the caption of the order column
        Qt::Alignment totalAlignment;      // of the total and its caption
        int totalDecimals = 2;             // the decimals the total is listed with
        bool showCorrections = false;      // the CorrectionEntry column shown, as stored
    };

    RRRegisterHalf() = default;
    virtual ~RRRegisterHalf() = default;
    RRRegisterHalf(const RRRegisterHalf&) = delete;
    RRRegisterHalf& operator=(const RRRegisterHalf&) = delete;

    // After setupUi: the grid, the buttons in their order, and the legend's swatches, the last
    // three for the types 2 to 4 and one before them, when given, for the regular deliveries.
    void setUpRegister(ui::FlexGrid* grid, QPushButton* const (&buttons)[7], std::initializer_list<QLabel*> legend);

    bool isPurchase() const { return m_summaryCode == QLatin1String("PU"); }
    // "Open ..." in the user log and the window's caption; "Close ..." in the log.
    void logOpening(QWidget* window) const;
    void logClosing() const;

    // The documents of the summary code at the user's locations and inventory types.
    RRListFilter listFilter() const;
    // Shows the rows (the first selected and focused), or an empty disabled list.
    void showList(const db::Rows& rows, const ListLook& look);
    // A cell of the selected row; empty when nothing is selected.
    QString cell(int column) const;
    qint64 selectedRecord() const;
    bool listEnabled() const;

    // True, with the key spent, for Enter.
    static bool takeEnter(int& KeyCode);
    // Runs the command of button Index and loads the list again when the command asks for it.
    void runCommand(int Index);
    // The question before a posting; true on Yes.
    static bool confirmPosting();
    // Asks and deletes the selected document in one transaction; its record number when deleted,
    // 0 when not asked, declined or posted meanwhile (said so). Refresh is set once asked;
    // confirmed runs on Yes, before the delete (the log line of the command clicked).
    qint64 deleteSelected(bool& Refresh, const std::function<void()>& confirmed = {});

    virtual void NewRR(bool& Refresh) = 0;
    virtual void EditRR(bool& Refresh) = 0;
    virtual void PrintRR(qint64 RecordNumber) = 0;
    virtual void PostRR(bool& Refresh) = 0;
    virtual void DeleteRR(bool& Refresh) = 0;
    virtual void closeRegister() = 0;

    QString m_summaryCode;

private:
    ui::FlexGrid* m_grid = nullptr;
};

} // namespace receiving
