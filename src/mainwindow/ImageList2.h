#pragma once
// The main window's pictures: the toolbar's buttons, and the icons the commands give the list
// windows they open. The desktop's icon theme serves them where it has them; drawn pictures
// stand in where it has not.
#include <QIcon>

namespace ImageList2 {

enum Picture {
    PurchaseRecording = 1,
    Withdrawal = 2,
    ReturnToSupplier = 3,
    StockCard = 4,
    PhysicalCount = 5,
    PurchaseOrder = 6,
    Requisition = 7,
};
constexpr int kCount = 7;

// Picture n (1 to 7); an empty icon for any other number.
QIcon picture(int n);
// The drawn picture alone, without the theme (the test of the fallbacks, screenshots).
QIcon drawn(int n);

} // namespace ImageList2
