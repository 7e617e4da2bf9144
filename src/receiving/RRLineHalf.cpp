#include "receiving/RRLineHalf.h"

#include "ui/Ui.h"

namespace receiving {

namespace {

class NotYetBuilt : public RRLineHalf {
public:
    void ComputeNetAmount(frmPurchaseRecording&) override {}
    void computeGrossAmount(frmPurchaseRecording&) override {}
    void getPOQuantities(frmPurchaseRecording&) override {}
    void txtProdCode_Validate(frmPurchaseRecording&, bool&) override {}
    void cmdOK_Click(frmPurchaseRecording&) override { say(); }
    void cmdPO_Click(frmPurchaseRecording&) override { say(); }
    void cmdSearchPO_Click(frmPurchaseRecording&) override { say(); }
    void cmdSave_Click(frmPurchaseRecording&) override { say(); }
    void cmdSearch_Click(frmPurchaseRecording&) override { say(); }
    void txtSupplierCode_Validate(frmPurchaseRecording&, bool&) override {}
    void cmdReq_Click(frmPurchaseRecording&) override { say(); }
    void cmdPur_Click(frmPurchaseRecording&) override { say(); }
    void cmdRIV_Click(frmPurchaseRecording&) override { say(); }

private:
    static void say() { ui::MsgBox(kLineHalfNotAvailable, ui::Buttons::OK, ui::Icon::Information); }
};

NotYetBuilt& fallback()
{
    // Built on first use and kept until the program ends, so a reference handed out earlier stays
    // valid.
    static NotYetBuilt half;
    return half;
}

RRLineHalf* installed = nullptr;

} // namespace

RRLineHalf& lineHalf()
{
    return installed ? *installed : fallback();
}

void installLineHalf(RRLineHalf* half)
{
    installed = half;
}

} // namespace receiving
