#pragma once
// "Child Items": the further items a mother item converts into at a location, besides its main
// child item. The opener sets the location, the mother item and the main child item, then shows
// it modally; the list is typed into the grid and saved in one transaction. Nothing is read back.
#include "ui/Window.h"
#include "ui_frmChildItems.h"

#include <QDialog>

class QLineEdit;

class frmChildItems : public QDialog, public ui::Window, public Ui::frmChildItems {
    Q_OBJECT
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(QString LocationName MEMBER LocationName)
    Q_PROPERTY(QString MotherItemID MEMBER MotherItemID)
    Q_PROPERTY(QString ChildItemID MEMBER ChildItemID)
    Q_PROPERTY(QString ChildItemDesc MEMBER ChildItemDesc)
public:
    explicit frmChildItems(QWidget* parent = nullptr);

    QString LocationID;
    QString LocationName;
    QString MotherItemID;
    QString ChildItemID;
    QString ChildItemDesc;

    // The in-cell entry box, laid over the item code cell of the current row.
    QLineEdit* txtEntry;

public slots:
    void Form_Load();
    void fgGrid_Click();
    void txtEntry_GotFocus();
    void txtEntry_LostFocus();
    void txtEntry_KeyPress(int& KeyAscii);
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdExit_Click();

private:
    void openEntry();
    void enterChild();
    void setHeader();
    // The item codes listed, in grid order.
    QStringList children() const;
    QStringList m_loaded;   // the children the list showed when it was loaded
};
