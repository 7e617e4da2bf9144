/*
 * Catches the report viewer's modal, so a printout started by the order window opens nothing on
 * screen and leaves its report path in a list. To the base test's set-up and helpers it adds a
 * save that answers its own question and a count of log lines by exact text.
 */
#pragma once

// The purchase-order entry window's fixture: the order window with its printouts caught, and
// the keys and saves of a clerk.
#include "POFixture.h"
#include "purchasing/POMoney.h"
#include "records/HandOverLists.h"
#include "reporting/ReportServices.h"
#include "startup/Computations.h"
#include "purchasing/frmApproved.h"
#include "purchasing/frmCost.h"
#include "purchasing/frmPOHeader.h"
#include "purchasing/frmPRSuppliers.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "support/Keys.h"
#include "support/TestDatabase.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <optional>
#include <tuple>

namespace purchasingtest {

class POEntryWindowTest : public POTest {
protected:
    using POWindow = frmPODetails;

    void SetUp() override
    {
        POTest::SetUp();
        ui.onModal(QStringLiteral("frmReportViewerModal"), [this](QDialog*) {
            // Without a report object an empty string goes in, so the list's length still counts
            // the viewers opened.
            printed << (modInventory::gobjReport ? modInventory::gobjReport->path() : QString());
            return int(QDialog::Accepted);
        });
    }
    QStringList printed;

    void saveAnswering(POWindow& w, ui::Answer a = ui::Answer::Yes)
    {
        // The answer is queued first, because click() returns only after the save has run.
        ui.answer(a);
        w.cmdProcess->click();
    }
    int logged(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :a"), {{"a", text}}); }
};

} // namespace purchasingtest
