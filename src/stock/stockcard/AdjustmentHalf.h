#pragma once
// What the physical count and the credit memo share: one item at one location entered by its
// product code (a bar code read as its item, the lookup offered when the code is not exact), its
// stock and last count shown, the item re-checked at Save, the typed expiry, the cleared entry
// and the correction report, and the four buttons. Each window keeps its own checks and save.
// Closing the window (the close box, Ctrl+F4) over a typed entry asks "Save changes?"; Exit keeps
// its own question.
#include <QDate>
#include <QString>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
namespace ui { class DataCombo; class UnsavedEntries; class Window; }

namespace stockcard {

class AdjustmentHalf {
public:
    // Save, Exit, Clear, the correction report.
    QPushButton* cmdOption[4] = {};

protected:
    // The boxes the half works on.
    struct EntryControls {
        ui::DataCombo* location;
        QLineEdit* code;
        QLineEdit* name;
        QLineEdit* description;
        QLineEdit* onHand;
        QLineEdit* lastCount;
        QLineEdit* quantity;
        QLineEdit* expiry;
        QLineEdit* document;
    };

    AdjustmentHalf();
    virtual ~AdjustmentHalf();
    AdjustmentHalf(const AdjustmentHalf&) = delete;
    AdjustmentHalf& operator=(const AdjustmentHalf&) = delete;

    // After setupUi: the window, its boxes and the buttons in their order. With asksOnlyWithCode,
    // Exit and Clear ask only when a product code is typed (Exit then closes at once, Clear does
    // nothing); without it they always ask.
    void setUpEntry(ui::Window* window, const EntryControls& controls, QPushButton* const (&options)[4], bool asksOnlyWithCode);
    // The command of button Index: Save, Exit and Clear (each after its question) or the report.
    void runOption(int Index);
    // The product code box left: the item looked up at the location and shown, the steps of the
    // lookup and of the showing marked for the error box. False, with Cancel set when the lookup
    // was cancelled or the location does not carry the item; a blank box is no item.
    bool lookUpItem(bool& Cancel, int searchStep, int foundStep);
    // The code typed must be the item found: a code changed without leaving the box is looked up
    // now. False when no item stands.
    bool itemStands();
    // The expiry typed: nothing when the box is blank (slashes aside); else the date it reads,
    // invalid when it is none.
    std::optional<QDate> typedExpiry() const;
    // The item boxes emptied, the stock and the quantity at zero, the product code focused; what
    // the window shows then is its empty entry (after the load, a save and Clear).
    void clearItem();
    // The window's Form_QueryUnload: an entry typed since asks "Save changes?" (Yes clicks Save,
    // and the window stays when the save stops; No closes; Cancel stays). Exit has asked already.
    void closingAsks(int& Cancel);
    // The correction report of the location and the document number.
    void printCorrectionReport() const;

    virtual void txtProdCode_Validate(bool& Cancel) = 0;
    virtual void save() = 0;
    virtual void ClearEntries() = 0;

    // The item found when the product code box was left (empty when none), its stock there as
    // the Computer Count box shows it, and its expiry date.
    QString m_item;
    double m_itemOnHand = 0;
    QDate m_itemExpiry;

private:
    ui::Window* m_window = nullptr;
    EntryControls m_entry{};
    bool m_asksOnlyWithCode = false;
    std::unique_ptr<ui::UnsavedEntries> m_entries;
    bool m_leaving = false;   // Exit answered: the window closes unasked
};

} // namespace stockcard
