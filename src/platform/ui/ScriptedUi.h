#pragma once
// The test implementation of the user-interface seam: records every message, answers from a
// script, runs a handler registered for each modal window, and turns the end of the program
// into an exception.
//
// It is strict: a question (a box with more than an OK button) that no script entry answers, an
// input box or file dialog nobody scripted, a modal window without a handler, and script entries
// left unused when it is destroyed are each reported as a failure of the running test.
#include "ui/Ui.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

namespace ui {

struct Message {
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    Answer defaultButton = Answer::OK;   // the button Enter answers
    QString details;                      // behind the box's "Details" button
};

// A file dialog as it was opened: what it proposed.
struct FileDialog {
    QString caption;
    QString dir;      // the folder or the file proposed
    QString filter;
};

class ScriptedUi : public Ui {
public:
    ScriptedUi() = default;
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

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

    // The answer to the next question (a box with a choice of buttons), in order. A box with an
    // OK button alone needs no answer.
    void answer(Answer a) { m_answers.push_back(a); }
    // The answer to the very next question, before those scripted already.
    void answerFirst(Answer a) { m_answers.push_front(a); }
    // Texts for the next input boxes, or a cancel.
    void typeInInput(const QString& text) { m_inputs.push_back({true, text}); }
    void cancelInput() { m_inputs.push_back({false, QString()}); }
    // The file the next file dialog chooses; an empty path cancels it.
    void chooseFile(const QString& path) { m_files.push_back(path); }
    // A handler for a modal window by its objectName: it drives the window and returns its result.
    void onModal(const QString& objectName, std::function<int(QDialog*)> handler) { m_modal[objectName] = std::move(handler); }
    // Looks at the program as each question finds it, before its answer is given.
    void whenAsked(std::function<void(const Message&)> look) { m_whenAsked = std::move(look); }
    // The next long read is cancelled after this many chunks (the person clicks Cancel then).
    void cancelProgressAfter(int chunks) { m_cancels.push_back(chunks); }

    const QList<Message>& messages() const { return m_messages; }
    QStringList texts() const;
    Message last() const { return m_messages.isEmpty() ? Message{} : m_messages.last(); }
    void clear() { m_messages.clear(); }
    QStringList modalsShown() const { return m_modalsShown; }
    const QList<FileDialog>& fileDialogs() const { return m_fileDialogs; }
    // The modeless windows shown that still exist.
    QList<QWidget*> modelessShown() const;
    int unansweredLeft() const { return int(m_answers.size()); }
    // What each long read shown read (Progress), and the rows it had read when it last stepped.
    struct ProgressShown {
        QString what;
        qsizetype read = 0;
        bool cancelled = false;
    };
    const QList<ProgressShown>& progressShown() const { return m_progress; }

    // Reports a broken script; the test support routes it to the running test's failures.
    using FailureReporter = std::function<void(const QString&)>;
    static void setFailureReporter(FailureReporter reporter);
    // What is left of the script (answers, inputs, files) is reported and dropped.
    void verifyScriptUsed();

private:
    void fail(const QString& problem);
    Answer show(const Message& box);

    QList<Message> m_messages;
    std::deque<Answer> m_answers;
    std::deque<std::pair<bool, QString>> m_inputs;
    std::deque<QString> m_files;
    std::deque<int> m_cancels;
    QList<ProgressShown> m_progress;
    QMap<QString, std::function<int(QDialog*)>> m_modal;
    std::function<void(const Message&)> m_whenAsked;
    QStringList m_modalsShown;
    QList<FileDialog> m_fileDialogs;
    QList<QPointer<QWidget>> m_modeless;
};

} // namespace ui
