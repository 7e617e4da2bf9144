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
    // The window's caption: the opener's, else the title of the report shown, so a viewer is
    // never left without one.
    static QString captionFor(const QString& caption);
};
