#include "ui/ScriptedUi.h"

#include <QDialog>
#include <QWidget>
#include <stdexcept>

namespace ui {

Answer ScriptedUi::message(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    m_messages.append({title, text, icon, buttons});
    if (!m_answers.empty()) {
        Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (buttons) {
    case Buttons::OK: case Buttons::OKCancel: return Answer::OK;
    case Buttons::YesNo: case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::RetryCancel: return Answer::Retry;
    }
    return Answer::OK;
}

QString ScriptedUi::input(const QString& prompt, const QString& title, const QString&, bool* ok)
{
    m_messages.append({title, prompt, Icon::None, Buttons::OKCancel});
    if (m_inputs.empty()) { if (ok) *ok = false; return {}; }
    auto [accepted, text] = m_inputs.front();
    m_inputs.pop_front();
    if (ok) *ok = accepted;
    return text;
}

QString ScriptedUi::inputSecret(const QString& prompt, const QString& title, bool* ok)
{
    return input(prompt, title, QString(), ok);
}

QString ScriptedUi::openFileName(const QString&, const QString&, const QString&)
{
    if (m_files.empty()) return {};
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedUi::saveFileName(const QString& caption, const QString& dir, const QString& filter)
{
    return openFileName(caption, dir, filter);
}

int ScriptedUi::execModal(QDialog* dialog)
{
    const QString name = dialog->objectName();
    m_modalsShown.append(name);
    auto it = m_modal.find(name);
    if (it == m_modal.end())
        throw std::logic_error("no scripted handler for modal window " + name.toStdString());
    dialog->show();
    return it.value()(dialog);
}

void ScriptedUi::showModeless(QWidget* window)
{
    m_modeless.append(window);
    window->show();
}

void ScriptedUi::endProgram()
{
    throw ProgramEnded();
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const Message& m : m_messages) out << m.text;
    return out;
}

} // namespace ui
