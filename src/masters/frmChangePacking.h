#pragma once
// The packing of one order line changed, its quantity and unit cost recomputed so that the line
// keeps its total. Purchase-order and requisition entry open it through the window registry.
//
// Opener's contract (Qt properties of the dialog):
//   before load():  Packing, Quantity, UnitCost   the line's packing, quantity and unit cost (texts)
//   after the modal showing returns:
//                   isCanceled   True after Cancel, False after Apply; the close box leaves it as it was
//                   Packing, Quantity, UnitCost   the new texts after Apply; the caller's otherwise
// Numbers are read from the texts by their leading number. A new packing that is not above 0 keeps
// the focus in its box; a line whose packing is 0, or whose new quantity would not fit in 32 bits,
// is refused with a message.
#include "ui/Window.h"
#include "ui_frmChangePacking.h"

#include <QDialog>

class frmChangePacking : public QDialog, public ui::Window, public Ui::frmChangePacking {
    Q_OBJECT
    Q_PROPERTY(QString Packing READ Packing WRITE setPacking)
    Q_PROPERTY(QString Quantity READ Quantity WRITE setQuantity)
    Q_PROPERTY(QString UnitCost READ UnitCost WRITE setUnitCost)
    Q_PROPERTY(bool isCanceled READ isCanceled)
public:
    explicit frmChangePacking(QWidget* parent = nullptr);

    QString Packing() const { return m_packing; }
    void setPacking(const QString& v) { m_packing = v; }
    QString Quantity() const { return m_quantity; }
    void setQuantity(const QString& v) { m_quantity = v; }
    QString UnitCost() const { return m_unitCost; }
    void setUnitCost(const QString& v) { m_unitCost = v; }
    bool isCanceled() const { return m_canceled; }

public slots:
    void Form_Activate();
    void txtPacking_KeyPress(int& KeyAscii);
    void txtPacking_Validate(bool& Cancel);
    void cmdApply_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The new quantity and unit cost for the packing typed; False (and the focus kept) when the
    // packing or the line does not allow it.
    bool Recompute();

    QString m_packing, m_quantity, m_unitCost;
    bool m_canceled = false;
};
