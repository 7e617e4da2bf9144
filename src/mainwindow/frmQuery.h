#pragma once
// The query window "SQL Query Generator": an administrator runs one SELECT statement and sees
// its rows. The statement runs read-only and is rolled back, whatever it is.
#include "ui/Window.h"
#include "ui_frmQuery.h"

#include <QDialog>

class frmQuery : public QDialog, public ui::Window, public Ui::frmQuery {
    Q_OBJECT
public:
    explicit frmQuery(QWidget* parent = nullptr);

    static constexpr int kMaxRows = 10000;
    // The rows' values held at most (a few tens of megabytes), and the longest a statement runs.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    static constexpr int kTimeoutMs = 60000;

    void RunQuery(const QString& statement);

public slots:
    void Form_Load();
    void cmdButton_Click(int Index);
};
