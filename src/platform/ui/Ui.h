#pragma once
// Every message box, input box, file dialog, modal window and the end of the program goes
// through this one interface: the desktop shows real dialogs, tests answer from a script.
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace ui {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// Thrown by endProgram() in tests; the desktop quits the event loop instead.
class ProgramEnded : public std::exception {
public:
    const char* what() const noexcept override { return "program ended"; }
};

// The progress of a long read a person waits for, with a Cancel.
class Progress {
public:
    virtual ~Progress() = default;
    // Told the rows read so far after each chunk; false once the person has cancelled.
    virtual bool step(qsizetype read) = 0;
    // The same as a reader's callback (db::ReadProgress).
    std::function<bool(qsizetype)> reader()
    {
        return [this](qsizetype read) { return step(read); };
    }
};

class Ui {
public:
    virtual ~Ui() = default;
    virtual Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // The same box with the button that Enter answers named (message: the first one).
    virtual Answer question(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton);
    // A box with details behind a "Details" button (the engine's text for whoever sets up the
    // database); by default the box without them.
    virtual Answer messageWithDetails(const QString& text, const QString& details, Buttons buttons, Icon icon, const QString& title);
    // An input box: the typed text, or an empty text when cancelled (ok tells which).
    virtual QString input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) = 0;
    // The same for a password: what is typed is not shown.
    virtual QString inputSecret(const QString& prompt, const QString& title, bool* ok) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    // Shows a window modally and returns its result code (QDialog::Accepted or Rejected).
    virtual int execModal(QDialog* dialog) = 0;
    // Shows a modeless window (a sub-window of the main window where there is one).
    virtual void showModeless(QWidget* window) = 0;
    // Ends the program: nothing to go back to.
    [[noreturn]] virtual void endProgram() = 0;
    // The progress of a long read of `what` ("the location's items") for the window `owner`. The
    // desktop shows it once the read has taken a moment, with Cancel (also Esc); by default it
    // never cancels.
    virtual std::unique_ptr<Progress> progress(QWidget* owner, const QString& what);
};

Ui& current();
// Installs the implementation; the program and each test set their own. Not owned.
void install(Ui* implementation);

// The message box as the windows call it.
Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
              const QString& title = QStringLiteral("Inventory"));
// A question whose Enter gives defaultButton: the answer that loses nothing where the first would.
Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton);
Answer MsgBoxWithDetails(const QString& text, const QString& details, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                         const QString& title = QStringLiteral("Inventory"));
QString InputBox(const QString& prompt, const QString& title = QStringLiteral("Inventory"),
                 const QString& defaultText = QString(), bool* ok = nullptr);

} // namespace ui
