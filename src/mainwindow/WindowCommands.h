#pragma once
// How the main window's commands open the windows of the areas, by their registered names.
//
// A command names the window and the values it hands over; the window is taken for that name
// and those values (one instance each: the same values bring the open window forward, other
// values open an instance of their own), the values are set before the window loads, so its
// load sees them, then come its caption, the controls the command shows, hides or disables, its
// position and icon, and it is shown modal or modeless, with the focus where the command says.
//
// Values are Qt properties that the window declares (Q_PROPERTY); a value the window does not
// declare, a control it does not have and a modal showing of a window that is no QDialog are
// errors of the command. A window not registered yet gets the notice "<caption>: the window
// <name> is not built yet.".
#include <QHash>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QWidget;

namespace mainwindow {

struct ControlStep {
    enum Kind { Show, Hide, Disable };
    QString control;   // objectName; a control array element Label1(0) is "Label1_0"
    Kind kind;
};

// One opening of a window, built as the command tables write it:
//     OpenWindow("frmMonitor").value("Overstock", 1).value("WhatReport", 7).modal()
struct OpenWindow {
    explicit OpenWindow(QString windowName) : window(std::move(windowName)) {}

    QString window;
    QList<QPair<QString, QVariant>> values;
    QString caption;                  // null: the window keeps its own
    QList<ControlStep> controls;
    std::optional<QPoint> position;   // left and top in twips, from the main window's work area
    int icon = 0;                     // picture of ImageList2; 0: none
    bool isModal = false;
    bool takesFocus = false;
    bool single = false;              // one instance whatever the values; an open one takes the new values

    OpenWindow& value(const char* name, const QVariant& v);
    OpenWindow& title(const QString& text);
    OpenWindow& show(const char* control);
    OpenWindow& hide(const char* control);
    OpenWindow& disable(const char* control);
    // A control shown or hidden by a condition the command reads.
    OpenWindow& shownIf(const char* control, bool shown);
    OpenWindow& at(int leftTwips, int topTwips);
    OpenWindow& withIcon(int picture);
    OpenWindow& modal();
    OpenWindow& modeless();
    OpenWindow& focus();
    // One instance for every opening of the window: a command while it is open hands the open
    // window its values (and caption) and brings it forward.
    OpenWindow& oneInstance();
};

class WindowCommands {
public:
    explicit WindowCommands(QWidget* owner);
    ~WindowCommands();
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // What became of an opening.
    struct Outcome {
        bool opened = false;   // false: not built yet, or its load failed (its box has been shown)
        int result = 0;        // a modal window's result code (QDialog::Accepted / Rejected)
    };
    // Opens the window as the command says; `caption` names the command in the not-built notice. A
    // modal window's `after` runs when the showing has returned, with the window still there to
    // read its values back. Throws the command's errors; the steps are numbered from line 100.
    Outcome open(const OpenWindow& command, const QString& caption, const std::function<void(QWidget*, int)>& after = {});

    // The instance kept for a window and values (open or closed); null when there is none.
    QWidget* instance(const OpenWindow& command) const;
    // The instances open now, outside the main window's work area (where the work area holds
    // them, its sub-windows stand for them).
    QList<QWidget*> openOutsideWorkArea() const;
    // Closes and releases every instance (the main window's unload).
    void releaseAll();

    // Reads a value a window declares; raises when it declares none of that name.
    static QVariant readValue(QWidget* window, const char* name);

private:
    static QString keyOf(const OpenWindow& command);
    void place(QWidget* window, const QPoint& twips) const;
    void bringForward(QWidget* window, const OpenWindow& command) const;

    QWidget* m_owner;
    QHash<QString, QPointer<QWidget>> m_instances;
};

// The pixels of a length in twips (15 to the pixel on the screens the positions were set for).
int twipsToPixels(int twips);

} // namespace mainwindow
