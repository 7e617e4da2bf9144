#pragma once
// The batch selling-price update: the server's proposal for one location in a grid, each row
// marked "Y" (update), "N" (ignore) or "D" (keep the price, clear its status), and the marked
// rows posted in one transaction. frmUpdateSellingPrice carries the regular in- and out-patient
// prices, frmUpdateHMOSellingPrice the HMO prices; both are modeless, one instance per menu entry.
#include "server/procs/pricing/SellingPriceProcs.h"
#include "ui/Window.h"
#include "ui_frmUpdateSellingPrice.h"

#include <QWidget>

class BatchPriceWindow : public QWidget, public ui::Window, public Ui::frmUpdateSellingPrice {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
public:
    QString LocationID;

    // Grid columns, by position as the load procedures return them.
    enum { colMark, colCode, colName, colListCost, colPacking, colAveCost, colMarkup, colOldPrice, colNewPrice, colCurrent,
           colLocation, colLocationID, colExclude, colVAT, colSupply, colCount };

public slots:
    void Form_Load();
    void cboLocation_Change();
    void cboLocation_Validate(bool& Cancel);
    void grdItems_KeyPress(int& KeyAscii);
    void grdItems_DblClick();
    void cmdExclude_Click();
    void cmdInclude_Click();
    void cmdUpdate_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();

protected:
    BatchPriceWindow(QWidget* parent, const QString& name);
    virtual sellingprice::Family family() const = 0;
    virtual sellingprice::Side side() const = 0;
    virtual QString caption() const = 0;
    virtual QString headings() const = 0;
    virtual QList<int> widths() const = 0;
    virtual QString printTemplate() const = 0;
    virtual QString printCaption() const = 0;
    virtual QString updateQuestion() const = 0;
    // Says that no row is marked for posting, or why a posting failed.
    virtual void sayNothingToUpdate() const = 0;
    virtual void sayPostingFailed(const QString& description) const = 0;
    // The proof list's fifth value after a posting.
    virtual QString proofListDisplay() const { return QStringLiteral(""); }
    virtual void prepare() {}
    // The older window: the proposal computed for every location.
    virtual bool computesEveryLocation() const { return false; }
    // Whether the busy window is shown while the proposal is computed.
    virtual bool computesUnderBusyWindow() const { return false; }
    // Where the window stands in the main window's work area, in twips from its top left corner.
    virtual int placedAt() const = 0;
    void showEvent(QShowEvent* event) override;

private:
    void LoadProposedPrices();
    void colour();
    bool PostPriceUpdate();
    void markAll(const QString& mark);
    bool m_loading = false;
    bool m_placed = false;
};

class frmUpdateSellingPrice : public BatchPriceWindow {
    Q_OBJECT
    Q_PROPERTY(QString UpdateInOut MEMBER UpdateInOut)
public:
    // The older form of the window, frmUpdateSellingPriceOld, differs in its proof list, which is
    // given the location's name, and in its compute: every location's proposal, under the busy
    // window.
    enum class Form { Current, Older };
    explicit frmUpdateSellingPrice(QWidget* parent = nullptr, Form form = Form::Current);
    // "OUT" out-patient prices, anything else in-patient.
    QString UpdateInOut;

protected:
    sellingprice::Family family() const override { return sellingprice::Family::Regular; }
    sellingprice::Side side() const override;
    QString caption() const override;
    QString headings() const override;
    QList<int> widths() const override;
    QString printTemplate() const override;
    QString printCaption() const override;
    QString updateQuestion() const override;
    int placedAt() const override;
    void sayNothingToUpdate() const override;
    void sayPostingFailed(const QString& description) const override;
    QString proofListDisplay() const override;
    bool computesEveryLocation() const override { return m_form == Form::Older; }
    bool computesUnderBusyWindow() const override;
    void prepare() override;

private:
    Form m_form;
};

class frmUpdateHMOSellingPrice : public BatchPriceWindow {
    Q_OBJECT
    Q_PROPERTY(int TransType MEMBER TransType)
    Q_PROPERTY(QString InOrOut MEMBER InOrOut)
public:
    explicit frmUpdateHMOSellingPrice(QWidget* parent = nullptr);
    // The price family: 1 the regular prices (their own compute and posting), any other the HMO
    // prices; the menus open the HMO prices (2).
    int TransType = 2;
    // "I" in-patient, anything else out-patient.
    QString InOrOut;

protected:
    sellingprice::Family family() const override
    {
        return TransType == 1 ? sellingprice::Family::Regular : sellingprice::Family::HMO;
    }
    sellingprice::Side side() const override;
    QString caption() const override;
    QString headings() const override;
    QList<int> widths() const override;
    QString printTemplate() const override;
    QString printCaption() const override;
    QString updateQuestion() const override;
    int placedAt() const override;
    void sayNothingToUpdate() const override;
    void sayPostingFailed(const QString& description) const override;
    void prepare() override;
};
