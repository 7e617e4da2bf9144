#pragma once
// The plan register "PPMP": the yearly procurement plans of the user's locations, from which
// plans are created, opened (read-only once posted), printed, posted or unposted and deleted, and
// the year's plans printed consolidated.
#include "ui/Window.h"
#include "ui_frmAPPHeader.h"

#include <QColor>
#include <QWidget>

class frmAPPHeader : public QWidget, public ui::Window, public Ui::frmAPPHeader {
    Q_OBJECT
public:
    explicit frmAPPHeader(QWidget* parent = nullptr);

    enum Column { colSwatch, colRecord, colLocation, colGrandTotal, colTransdate, colSupplementary, colStatus, colCount };
    static const QColor kSupplemental;
    static const QColor kPosted;

    void LoadList();
    QPushButton* cmdOptions[7] = {};

public slots:
    void Form_Load();
    void cmdOptions_Click(int Index);
    void cmdConsolidate_Click();
    void dtYear_Change();
    void chkClearPosted_Click();
    void optSort_Click(int Index);
    void txtSearch_Change();
    void grdHeader_DblClick();

private:
    qint64 currentRecord() const;
    void openDetails(qint64 record);
    void PostPPMP(qint64 record);
    void deletePlan(qint64 record);
};
