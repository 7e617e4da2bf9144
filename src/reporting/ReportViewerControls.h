#pragma once
// The controls both report viewer windows carry (one form, ReportViewerForm.ui), and what they do.
#include "ui_ReportViewerForm.h"

#include <QString>

class QWidget;

struct ReportViewerControls : public Ui::ReportViewerForm {
    // Lays the form out in the window: the viewer fills it, Print and More stand at the start of
    // the viewer's toolbar, the More panel opens under it.
    void build(QWidget* window);
    // Load: the current report, zoom level 1, the group tree as asked, the first page.
    void showCurrentReport(bool showGroupTree);
    void toggleMore();
    // Asks for a file and exports the report the viewer shows; a cancelled dialog does nothing.
    void exportReport(bool excel);
    // Prints the report shown with the print dialog. Without any printer on the workstation it
    // says so and points to Save as PDF: then False (nothing printed, the viewer stays open).
    bool printShown();
    // Asks for a PDF file (the data folder's "PDF", named after the caption, or after the report
    // when the viewer has none) and writes the report shown into it; a cancelled dialog does nothing.
    void saveAsPdf(const QString& caption);
};
