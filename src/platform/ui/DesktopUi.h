#pragma once
#include "ui/Ui.h"

class QMdiArea;

namespace ui {

// The real dialogs of the desktop.
class DesktopUi : public Ui {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    Answer question(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton) override;
    Answer messageWithDetails(const QString& text, const QString& details, Buttons buttons, Icon icon, const QString& title) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString inputSecret(const QString& prompt, const QString& title, bool* ok) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    int execModal(QDialog* dialog) override;
    void showModeless(QWidget* window) override;
    [[noreturn]] void endProgram() override;
    std::unique_ptr<Progress> progress(QWidget* owner, const QString& what) override;

    // Modeless windows become sub-windows of this area once the main window stands.
    void setMdiArea(QMdiArea* area) { m_mdi = area; }
    // How long a read runs before its progress dialog shows.
    static int progressDelayMs;

private:
    // defaultButton: the button Enter presses; none: the first. details: behind "Details", when any.
    static Answer showBox(const QString& text, Buttons buttons, Icon icon, const QString& title, const Answer* defaultButton,
                          const QString& details = QString());

    QMdiArea* m_mdi = nullptr;
};

} // namespace ui
