/*
 * Forwards the box functions to the one installed Ui, looked up on each call, so install() must
 * come before the first box. Questions and boxes with details fall back to message() unless the
 * implementation overrides them.
 */
#include "ui/Ui.h"

#include <stdexcept>

namespace ui {

namespace {
Ui* g_ui = nullptr;
}

Ui& current()
{
    if (!g_ui) throw std::logic_error("no user interface installed");
    return *g_ui;
}

// The pointer is only borrowed: the implementation must outlive its use, and null makes current()
// throw again.
void install(Ui* implementation) { g_ui = implementation; }

std::unique_ptr<Progress> Ui::progress(QWidget*, const QString&)
{
    struct Quiet : Progress {
        // The row count is ignored; true keeps the read going.
        bool step(qsizetype) override { return true; }
    };
    return std::make_unique<Quiet>();
}

Answer Ui::question(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton)
{
    (void)defaultButton;
    return message(text, buttons, icon, title);
}

Answer Ui::messageWithDetails(const QString& text, const QString&, Buttons buttons, Icon icon, const QString& title)
{
    return message(text, buttons, icon, title);
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return current().message(text, buttons, icon, title);
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton)
{
    return current().question(text, buttons, icon, title, defaultButton);
}

Answer MsgBoxWithDetails(const QString& text, const QString& details, Buttons buttons, Icon icon, const QString& title)
{
    return current().messageWithDetails(text, details, buttons, icon, title);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok)
{
    // Starts false, so an implementation that leaves it alone counts as cancelled.
    bool accepted = false;
    QString s = current().input(prompt, title, defaultText, &accepted);
    if (ok) *ok = accepted;
    // Cancelling gives a null text whatever input() returned; ok tells it from an accepted empty
    // entry.
    return accepted ? s : QString();
}

} // namespace ui
