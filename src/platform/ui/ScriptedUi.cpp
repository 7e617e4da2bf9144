/*
 * Stands in for the person at the screen: each request for an answer, text or file is recorded and
 * then served from the front of a queue filled beforehand. Questions, input boxes, file dialogs
 * and cancels of long reads have separate queues, so order matters only within a kind. A request
 * that finds its queue empty is reported through one shared reporter and gets a fallback result,
 * which lets the caller run on. Modal windows are driven by handlers looked up by name instead.
 */
#include "ui/ScriptedUi.h"

#include <QDialog>
#include <QWidget>
#include <cstdio>

namespace ui {

namespace {
// One reporter for all instances, created on first use; until one is set, fail() writes to stderr.
ScriptedUi::FailureReporter& reporter()
{
    static ScriptedUi::FailureReporter r;
    return r;
}

Answer firstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: case Buttons::OKCancel: return Answer::OK;
    case Buttons::YesNo: case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::RetryCancel: return Answer::Retry;
    }
    return Answer::OK;
}
} // namespace

// Runs during destruction, so a reporter that throws here would end the process.
ScriptedUi::~ScriptedUi()
{
    verifyScriptUsed();
}

void ScriptedUi::setFailureReporter(FailureReporter r)
{
    reporter() = std::move(r);
}

void ScriptedUi::fail(const QString& problem)
{
    if (reporter()) reporter()(problem);
    else std::fprintf(stderr, "scripted user interface: %s\n", qPrintable(problem));
}

// Emptying the queues after reporting means a second call, such as the destructor's after an
// explicit one, does not report the same entries again.
void ScriptedUi::verifyScriptUsed()
{
    for (Answer a : m_answers) fail(QStringLiteral("a scripted answer (%1) was never asked for").arg(int(a)));
    for (const auto& in : m_inputs)
        fail(in.first ? QStringLiteral("a scripted input \"%1\" was never asked for").arg(in.second)
                      : QStringLiteral("a scripted cancel of an input box was never asked for"));
    for (const QString& f : m_files) fail(QStringLiteral("a scripted file \"%1\" was never asked for").arg(f));
    for (int chunks : m_cancels) fail(QStringLiteral("a scripted cancel of a read after %1 chunks was never asked for").arg(chunks));
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
    m_cancels.clear();
}

// The first button becomes the default, so an unscripted Yes/No message is reported and then
// answered Yes.
Answer ScriptedUi::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    return question(text, buttons, icon, title, firstButton(buttons));
}

Answer ScriptedUi::question(const QString& text, Buttons buttons, Icon icon, const QString& title, Answer defaultButton)
{
    return show({title, text, icon, buttons, defaultButton, QString()});
}

Answer ScriptedUi::messageWithDetails(const QString& text, const QString& details, Buttons buttons, Icon icon, const QString& title)
{
    return show({title, text, icon, buttons, firstButton(buttons), details});
}

Answer ScriptedUi::show(const Message& box)
{
    m_messages.append(box);
    // Returns before the queue is touched: an OK-only box uses up no scripted answer and does not
    // run the whenAsked callback.
    if (box.buttons == Buttons::OK) return Answer::OK;
    // Runs before the queue is checked, so the callback can still script the answer to this very
    // question.
    if (m_whenAsked) m_whenAsked(box);
    if (m_answers.empty()) {
        fail(QStringLiteral("no scripted answer for the question \"%1\" (%2)").arg(box.text, box.title));
        return box.defaultButton;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

// The proposed default text is ignored; an unscripted box reports a failure and acts as cancelled.
// The prompt is recorded among the messages, so texts() includes it.
QString ScriptedUi::input(const QString& prompt, const QString& title, const QString&, bool* ok)
{
    m_messages.append({title, prompt, Icon::None, Buttons::OKCancel, Answer::OK, QString()});
    if (m_inputs.empty()) {
        fail(QStringLiteral("no scripted input for \"%1\" (%2)").arg(prompt, title));
        if (ok) *ok = false;
        return {};
    }
    auto [accepted, text] = m_inputs.front();
    m_inputs.pop_front();
    if (ok) *ok = accepted;
    return text;
}

QString ScriptedUi::inputSecret(const QString& prompt, const QString& title, bool* ok)
{
    return input(prompt, title, QString(), ok);
}

QString ScriptedUi::openFileName(const QString& caption, const QString& dir, const QString& filter)
{
    m_fileDialogs.append(FileDialog{caption, dir, filter});
    if (m_files.empty()) {
        fail(QStringLiteral("no scripted file for the dialog \"%1\"").arg(caption));
        return {};
    }
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedUi::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    // Open and save dialogs share one queue and one record, so their paths must be scripted in the
    // order the dialogs appear.
    return openFileName(caption, dir, filter);
}

int ScriptedUi::execModal(QDialog* dialog)
{
    const QString name = dialog->objectName();
    m_modalsShown.append(name);
    // The handler stays registered after use, so it serves every later opening of a window with
    // that name.
    auto it = m_modal.find(name);
    if (it == m_modal.end()) {
        fail(QStringLiteral("no scripted handler for the modal window %1").arg(name));
        return QDialog::Rejected;
    }
    dialog->show();
    const int result = it.value()(dialog);
    // The window closes as it does when its modal loop ends.
    if (dialog->isVisible()) dialog->done(result);
    return result;
}

void ScriptedUi::showModeless(QWidget* window)
{
    // A guarded pointer turns null when the window is destroyed, which lets modelessShown() skip
    // it.
    m_modeless.append(QPointer<QWidget>(window));
    window->show();
}

QList<QWidget*> ScriptedUi::modelessShown() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_modeless)
        if (w) out.append(w.data());
    return out;
}

void ScriptedUi::endProgram()
{
    // Unwinds to whoever catches ProgramEnded, as the function must not return.
    throw ProgramEnded();
}

// The returned object points into this instance's list, so it must not be stepped after the
// ScriptedUi is gone.
std::unique_ptr<Progress> ScriptedUi::progress(QWidget*, const QString& what)
{
    // Cancels at its scripted chunk, or never; what it read is kept in the list of the shown.
    struct Scripted : Progress {
        QList<ProgressShown>* shown;
        // An index rather than a reference, because a later read appends to the list and may move
        // its elements.
        qsizetype index;
        int cancelAt;
        int chunks = 0;
        bool step(qsizetype read) override
        {
            ProgressShown& s = (*shown)[index];
            s.read = read;
            // With a cancel after 3 chunks, steps one and two return true and the third returns
            // false, as does each step after it.
            if (cancelAt > 0 && ++chunks >= cancelAt) s.cancelled = true;
            return !s.cancelled;
        }
    };
    auto p = std::make_unique<Scripted>();
    m_progress.append({what, 0, false});
    p->shown = &m_progress;
    p->index = m_progress.size() - 1;
    p->cancelAt = 0;
    if (!m_cancels.empty()) {
        // Zero means never cancel here, so a scripted 0 or less is raised to 1 and cancels at the
        // first step.
        p->cancelAt = std::max(1, m_cancels.front());
        m_cancels.pop_front();
    }
    return p;
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const Message& m : m_messages) out << m.text;
    return out;
}

} // namespace ui
