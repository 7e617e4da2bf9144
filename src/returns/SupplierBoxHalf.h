#pragma once
// What the two returns to a supplier share in their header: the supplier code box, looked up when
// it is left, and "..." beside it, which offers the whole list.
class QLineEdit;

namespace returns {

class SupplierBoxHalf {
protected:
    SupplierBoxHalf() = default;
    virtual ~SupplierBoxHalf() = default;
    SupplierBoxHalf(const SupplierBoxHalf&) = delete;
    SupplierBoxHalf& operator=(const SupplierBoxHalf&) = delete;

    // After setupUi: the code box and the name box beside it.
    void setUpSupplierBox(QLineEdit* code, QLineEdit* name);
    // The code box left: its supplier looked up (the whole list after "...") and its code and name
    // shown; a blank code is no supplier. False when the lookup was cancelled.
    bool findSupplier();
    // "...": the code box focused and the whole list offered; true when a supplier was taken.
    bool browseSuppliers();

    virtual void txtSupplierCode_Validate(bool& Cancel) = 0;

private:
    QLineEdit* m_code = nullptr;
    QLineEdit* m_name = nullptr;
    bool m_browse = false;
};

} // namespace returns
